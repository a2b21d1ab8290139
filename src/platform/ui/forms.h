#pragma once
// The loaded windows of the program, in the order they were loaded (our
// "forms collection"). Every window the program opens registers itself here
// when it is constructed and is removed when it is destroyed.
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace vl::forms {

// Registers the window. From the first window on, Return presses a focused
// button that nothing else takes (ReturnPressesFocusedButtons).
void add(QWidget* form);
QList<QWidget*> loaded();
// True when a loaded window has exactly this objectName (case-sensitive).
bool IsFormLoaded(const QString& name);
QWidget* find(const QString& name);
// Closes the window (its close handler runs once, inside its child frame
// when it has one) and deletes it. A window whose close handler refuses
// (the user kept its changes) stays as it was: the answer is false.
bool unload(QWidget* form);

} // namespace vl::forms

namespace vl {
inline bool IsFormLoaded(const QString& name) { return forms::IsFormLoaded(name); }
} // namespace vl
