#pragma once
// Test fixtures for windows: answering modal dialogs and finding children.
#include "testsupport.h"

#include <QAbstractItemModel>
#include <QStringList>
#include <QWidget>
#include <functional>

namespace vl::test {

// Runs act on the next modal dialog that opens (checked every 10 ms), within
// the deadline; past it the test fails and open modal dialogs are rejected.
// A check that fails in act rejects the dialog it was given.
void onNextModal(std::function<void(QWidget*)> act, int deadlineMs = 5000);

// Finds a child widget by objectName or fails the test.
template <class T>
T* child(QWidget* parent, const QString& name)
{
    return parent ? parent->findChild<T*>(name) : nullptr;
}

// Clicks the named push button, failing the test when it is missing or
// disabled.
void clickEnabled(QWidget* parent, const char* name);

// The display texts of one column of a model, top to bottom.
QStringList columnTexts(const QAbstractItemModel* model, int column);

} // namespace vl::test

namespace vl::test {

// Deletes every loaded form, the windows a test left open.
void deleteLoadedForms();

} // namespace vl::test
