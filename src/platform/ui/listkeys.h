#pragma once
// The key routing of the list windows: the window previews
// every key pressed in it, and the list keys move its main list.
#include <functional>

class QListWidget;
class QWidget;

namespace vl {

class DbGrid;

// Page Up and Page Down move the grid by its visible rows, Up and Down by
// one, each held at the first and the last row. Answers true for those four
// keys (whether or not the list has rows), false for any other.
bool MoveListByKey(DbGrid* grid, int key);

// Up and Down move the list's current line by one, held at the first and the
// last line; the line reached is selected (also when it was current but not
// selected). Answers true for those two keys, false for any other.
bool MoveListRowByKey(QListWidget* list, int key);

// Hands every key pressed in the window or any of its children, before they
// see it, to handler; a key the handler answers true for is consumed.
void PreviewKeys(QWidget* window, std::function<bool(int key)> handler);

// The keys of a list window: Enter runs enter, every other key goes to move
// (MoveListByKey or MoveListRowByKey on the window's list), which answers
// whether it is consumed. A failure is reported as the unit's HandleKeydown.
void PreviewListKeys(QWidget* window, const char* unit, std::function<void()> enter,
                     std::function<bool(int key)> move);

} // namespace vl
