/*
 * Moves a grid or list by the navigation keys, and passes a window's key presses to a handler
 * before its widgets see them. KeyPreview is an application-wide event filter owned by the window,
 * so it goes away with the window. PreviewListKeys builds on it: it takes Enter and Return itself
 * and hands every other key to a move function.
 */
#include "platform/ui/listkeys.h"

#include "platform/errorlog.h"
#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QWidget>

namespace vl {

bool MoveListByKey(DbGrid* grid, int key)
{
    int step = 0;
    switch (key) {
    case Qt::Key_PageUp:
        // A page is at least one row, even when the grid shows none.
        step = -qMax(1, grid->visibleRows());
        break;
    case Qt::Key_PageDown:
        step = qMax(1, grid->visibleRows());
        break;
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        return false;
    }
    if (grid->rowCount() == 0)
        return true;
    // With no current row, a forward key goes to the first row and a backward key to the last.
    if (grid->row() < 0) {
        step > 0 ? grid->moveFirst() : grid->moveLast();
        return true;
    }
    grid->moveRelative(step);
    // A move that ends with no current row is taken to have passed the end, so the grid goes to
    // the end it was moving towards.
    if (grid->row() < 0)
        step > 0 ? grid->moveLast() : grid->moveFirst();
    return true;
}

bool MoveListRowByKey(QListWidget* list, int key)
{
    if (key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int n = list->count();
    if (n == 0)
        return true;
    const int at = list->currentRow();
    const int to = key == Qt::Key_Up ? std::max(0, at - 1) : std::min(n - 1, at + 1);
    if (to != at || !list->currentItem() || !list->currentItem()->isSelected())
        list->setCurrentRow(to);
    return true;
}

namespace {

class KeyPreview : public QObject {
public:
    KeyPreview(QWidget* window, std::function<bool(int)> handler)
        : QObject(window), m_window(window), m_handler(std::move(handler))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !m_window || m_busy)
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || (w != m_window && !m_window->isAncestorOf(w)))
            return false;
        // A key a child ignores goes on to its parents and passes here
        // again; the handler only acts on keys it consumes, so that is
        // harmless.
        ++m_busy;
        const bool consumed = m_handler(static_cast<QKeyEvent*>(event)->key());
        --m_busy;
        return consumed;
    }

private:
    QPointer<QWidget> m_window;
    std::function<bool(int)> m_handler;
    int m_busy = 0;
};

} // namespace

void PreviewKeys(QWidget* window, std::function<bool(int key)> handler)
{
    new KeyPreview(window, std::move(handler));
}

void PreviewListKeys(QWidget* window, const char* unit, std::function<void()> enter,
                     std::function<bool(int key)> move)
{
    PreviewKeys(window, [unit, enter = std::move(enter), move = std::move(move)](int key) {
        bool consumed = false;
        Trap(unit, "HandleKeydown", [&] {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The key counts as consumed before enter runs, so a failing enter still swallows
                // it.
                consumed = true;
                enter();
                return;
            }
            consumed = move(key);
        });
        return consumed;
    });
}

} // namespace vl
