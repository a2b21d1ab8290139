#pragma once
// Small pieces the setup windows share: making their boxes and buttons, the
// default and cancel keys of a child window, typing limits and the child
// frame.
#include "platform/recordset.h"

#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace vl::editorkit {

QLineEdit* lineEdit(QWidget* parent, const char* name);
// Several lines with a vertical scroll bar.
QPlainTextEdit* textEdit(QWidget* parent, const char* name);
// The label of a box (an empty label for a null caption).
QLabel* caption(QWidget* parent, const char* text, QWidget* buddy);
QPushButton* button(QWidget* parent, const char* name, const char* caption);

// Enter presses the default button and Esc the cancel button (when they are
// enabled) unless the box with the focus uses the key itself; a button with
// the focus takes Enter for itself.
void makeDefaultAndCancel(QWidget* window, QPushButton* defaultButton, QPushButton* cancelButton);

// Runs fn on every change of the box's text, the program's own included.
void onChange(QWidget* box, std::function<void()> fn);
// A several-line box never holds more than max characters.
void limitLength(QPlainTextEdit* box, int max);
// Limits the typing of every line box bound to a column of rs ("txt" and the
// column's name) to the column's defined size; long columns get no limit.
void limitToColumns(QWidget* window, const Recordset& rs);

// Opens the window as a child of the main window at the top left of its
// client area, with a fixed border: no minimise or maximise box.
void showChild(QWidget* window);
// Closes the window and its child frame; the window's close handler may refuse.
void closeWindow(QWidget* window);

} // namespace vl::editorkit
