#pragma once
// The key routing of the registration list windows: the window previews
// every key pressed in it, and the list keys move its main list.
#include <functional>

class QWidget;

namespace vl {

class DbGrid;

// Page Up and Page Down move the grid by its visible rows, Up and Down by
// one, each held at the first and the last row. Answers true for those four
// keys (whether or not the list has rows), false for any other.
bool MoveListByKey(DbGrid* grid, int key);

// Hands every key pressed in the window or any of its children, before they
// see it, to handler; a key the handler answers true for is consumed.
void PreviewKeys(QWidget* window, std::function<bool(int key)> handler);

} // namespace vl
