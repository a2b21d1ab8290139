#pragma once
// Access keys ("&Save": Alt+S) when windows open inside the main window.
//
// The main window's menu bar and toolbar keys and a child window's buttons
// all live in one top-level window, where the platform cannot tell whose
// Alt+S it is. The rule here: while the focus is in a child window of the
// client area, the child's own access keys win; the main window's keys act
// for the letters the child does not use, and for every letter while the
// main window itself is active.
#include <QChar>
#include <QString>

class QMdiArea;
class QWidget;

namespace vl::accesskeys {

// The access key of a caption: the character after its single "&", in upper
// case ("&&" is a plain ampersand); a null QChar when it has none.
QChar of(const QString& caption);

// The control of window that Alt+key reaches: the first visible button
// whose caption has that access key, or the box of such a label; it acts
// only while enabled. Null when the window shows none.
QWidget* target(QWidget* window, QChar key);

// The child window of area that holds widget (the widget inside its frame),
// or null when widget is not in a child window of area.
QWidget* childWindowOf(QMdiArea* area, QWidget* widget);

// Makes the active child window's access keys win in area (for the life of
// area).
void ChildKeysFirst(QMdiArea* area);

} // namespace vl::accesskeys
