#pragma once
// The boxes and buttons of the shooter windows, found by name; null when the
// window has none of that name.
#include <QLineEdit>
#include <QPushButton>

namespace vl::test {

inline QLineEdit* box(QWidget* w, const char* name)
{
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}

inline QPushButton* cmd(QWidget* w, const char* name)
{
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace vl::test
