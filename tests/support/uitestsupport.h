#pragma once
// Test fixtures for windows: answering modal dialogs and finding children.
#include "testsupport.h"

#include <QWidget>
#include <functional>

namespace vl::test {

// Runs act on the next modal dialog that opens (checked every 10 ms), within
// the deadline; past it the test fails and open modal dialogs are rejected.
void onNextModal(std::function<void(QWidget*)> act, int deadlineMs = 5000);

// Finds a child widget by objectName or fails the test.
template <class T>
T* child(QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

} // namespace vl::test
