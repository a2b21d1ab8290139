#pragma once
// Checks of a grid with a fixed and a scrolling part as the scorer sees it:
// the rows of both parts on one line, and the competitor on the line of the
// current cell. And a main window of a given size for the windows to open in.
#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"

#include <QAbstractItemModel>
#include <QMainWindow>
#include <QMdiArea>
#include <QScrollBar>
#include <QString>
#include <QTableView>
#include <memory>

namespace vl::test {

// The first column a part shows; -1 when none.
inline int firstShownColumn(const QTableView* v)
{
    for (int c = 0; c < v->model()->columnCount(); ++c)
        if (!v->isColumnHidden(c))
            return c;
    return -1;
}

// The rectangle of a row in a part, in the grid's coordinates, and whether
// the row shows in the part's viewport.
inline QRect rowRect(const DbGrid* g, const QTableView* v, int row, bool* shown)
{
    const QRect r = v->visualRect(v->model()->index(row, firstShownColumn(v)));
    *shown = r.height() > 0 && r.bottom() >= 0 && r.top() < v->viewport()->height();
    return QRect(v->viewport()->mapTo(g, r.topLeft()), r.size());
}

// What is out of line between the two parts of the grid (empty when nothing):
// both viewports end at one height, every row stands at the same height and
// with the same height in both parts, and a row shows in both or in neither.
inline QString misalignment(const DbGrid* g)
{
    const QTableView* left = g->view(0);
    const QTableView* right = g->view(1);
    const QWidget* lv = left->viewport();
    const QWidget* rv = right->viewport();
    const QRect lvr(lv->mapTo(g, QPoint(0, 0)), lv->size());
    const QRect rvr(rv->mapTo(g, QPoint(0, 0)), rv->size());
    if (lvr.top() != rvr.top() || lvr.bottom() != rvr.bottom())
        return QStringLiteral("viewports %1..%2 and %3..%4")
            .arg(lvr.top())
            .arg(lvr.bottom())
            .arg(rvr.top())
            .arg(rvr.bottom());
    int shownRows = 0;
    for (int r = 0; r < left->model()->rowCount(); ++r) {
        bool ls = false;
        bool rs = false;
        const QRect a = rowRect(g, left, r, &ls);
        const QRect b = rowRect(g, right, r, &rs);
        if (ls != rs)
            return QStringLiteral("row %1 shows in the %2 part only").arg(r).arg(ls ? "fixed" : "scrolling");
        if (ls && (a.top() != b.top() || a.height() != b.height()))
            return QStringLiteral("row %1 at %2 (%3 high) and %4 (%5 high)")
                .arg(r)
                .arg(a.top())
                .arg(a.height())
                .arg(b.top())
                .arg(b.height());
        shownRows += ls ? 1 : 0;
    }
    if (left->model()->rowCount() > 0 && shownRows == 0)
        return QStringLiteral("no row shows");
    return {};
}

// The row of the fixed part that stands on the line of the current cell (the
// middle of the cell, in the scrolling part); -1 when none does.
inline int rowOnCurrentLine(const DbGrid* g)
{
    const QTableView* right = g->view(1);
    const QTableView* left = g->view(0);
    const QRect cell = right->visualRect(right->currentIndex());
    if (!cell.isValid() || !cell.intersects(right->viewport()->rect()))
        return -1;
    const QPoint middle = right->viewport()->mapTo(g, cell.center());
    const QPoint inLeft = left->viewport()->mapFrom(g, QPoint(left->viewport()->mapTo(g, QPoint(1, 0)).x(), middle.y()));
    if (!left->viewport()->rect().contains(inLeft))
        return -1;
    return left->indexAt(inLeft).row();
}

// The last row shows its whole height above the bottom of both parts.
inline bool lastRowShowsWhole(const DbGrid* g)
{
    const int last = g->rowCount() - 1;
    for (int s = 0; s < 2; ++s) {
        const QTableView* v = g->view(s);
        const QRect r = v->visualRect(v->model()->index(last, firstShownColumn(v)));
        if (r.height() <= 0 || r.top() < 0 || r.bottom() >= v->viewport()->height())
            return false;
    }
    return true;
}

// Every column the scrolling part shows stands whole in its viewport.
inline bool allColumnsShow(const DbGrid* g)
{
    const QTableView* right = g->view(1);
    for (int c = 0; c < right->model()->columnCount(); ++c) {
        if (right->isColumnHidden(c))
            continue;
        const QRect r = right->visualRect(right->model()->index(0, c));
        if (r.left() < 0 || r.right() >= right->viewport()->width())
            return false;
    }
    return right->horizontalScrollBar()->maximum() == 0;
}

// A main window of the given size with a client area, for the child windows
// to open in; gone (and no longer the main window) with this.
class SizedMainWindow {
public:
    explicit SizedMainWindow(QSize size)
    {
        m_main = std::make_unique<QMainWindow>();
        m_main->setCentralWidget(new QMdiArea);
        m_main->resize(size);
        m_main->show();
        setMainWindow(m_main.get());
    }
    ~SizedMainWindow() { setMainWindow(nullptr); }
    QMainWindow* window() const { return m_main.get(); }

private:
    std::unique_ptr<QMainWindow> m_main;
};

} // namespace vl::test
