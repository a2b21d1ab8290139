#include "registration/ui/aggdetailsgrid.h"

#include "platform/ui/dbgrid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QTableView>

namespace vl {

namespace {

// Date and Description come first and only show the agg.
constexpr int kFirstCursorColumn = 2;

// A click on an agg's Date or Description makes that agg's Comp No current.
class ClicksOnTheAggCells : public QObject {
public:
    explicit ClicksOnTheAggCells(DbGrid* grid) : QObject(grid), m_grid(grid)
    {
        grid->view(0)->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
            return false;
        QTableView* view = m_grid->view(0);
        if (watched != view->viewport())
            return false;
        const QModelIndex at = view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (!at.isValid() || at.column() >= kFirstCursorColumn)
            return false;
        view->setFocus(Qt::MouseFocusReason);
        m_grid->commitEditor(); // an open Comp No is taken for its own row
        m_grid->setRow(at.row());
        PlaceAggDetailsCursor(m_grid);
        return true;
    }

private:
    DbGrid* m_grid;
};

} // namespace

void SetUpAggDetailsGrid(DbGrid* grid)
{
    grid->addColumn(QStringLiteral("AggDate"), QStringLiteral("Date"));
    grid->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    grid->addColumn(QStringLiteral("CompetitorNumber"), QStringLiteral("Comp No"));
    grid->addColumn(QStringLiteral("Exclude"), QStringLiteral("Exclude"));
    grid->addColumn(QStringLiteral("DQ"), QStringLiteral("DQ"));
    grid->setNumberFormat(0, QStringLiteral("MM/DD/YYYY"));
    grid->setColumnLocked(0, true);
    grid->setColumnLocked(1, true);
    grid->setCheckBox(3, true);
    grid->setCheckBox(4, true);
    grid->setColumnWidth(1, 2200);
    grid->setRecordSelectors(0, false);
    grid->setAllowUpdate(true);
    // Left stops at Comp No and Home goes there; in an open cell both stay
    // the cell's own.
    QObject::connect(grid, &DbGrid::keyDown, grid, [grid](int& key, int shift) {
        QTableView* view = grid->view(0);
        if (view->indexWidget(view->currentIndex()) || (shift & Qt::AltModifier))
            return;
        if (key == Qt::Key_Left && grid->col() <= kFirstCursorColumn) {
            key = 0;
        } else if (key == Qt::Key_Home && !(shift & Qt::ControlModifier)) {
            grid->setCol(kFirstCursorColumn);
            key = 0;
        }
    });
    new ClicksOnTheAggCells(grid);
}

void PlaceAggDetailsCursor(DbGrid* grid)
{
    if (grid->columnCount() > kFirstCursorColumn && grid->col() < kFirstCursorColumn)
        grid->setCol(kFirstCursorColumn);
}

} // namespace vl
