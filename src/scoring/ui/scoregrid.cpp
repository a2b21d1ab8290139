#include "scoring/ui/scoregrid.h"

#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "scoring/aggreport.h"
#include "scoring/aggvalue.h"
#include "scoring/scorerows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace vl {

void addScoreColumns(DbGrid* grid, bool withDQ)
{
    grid->setObjectName(QStringLiteral("dbgScoring"));
    grid->addColumn(QStringLiteral("CompetitorNumber"), QStringLiteral("Comp No"));
    grid->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    grid->addColumn(QStringLiteral("Agg"), QStringLiteral("Agg"));
    if (withDQ)
        grid->addColumn(QStringLiteral("DQ"), QStringLiteral("DQ"));
    const int warmup = withDQ ? 4 : 3;
    grid->addColumn(ScoreGroupColumn(0), QStringLiteral("Warmup"));
    for (int i = 1; i <= kMaxMatches; ++i)
        grid->addColumn(ScoreGroupColumn(i), QStringLiteral("Match%1").arg(i));
    for (int m = 0; m < kScoreColumns; ++m)
        grid->setNumberFormat(warmup + m, QStringLiteral("0.000"));
    grid->setNumberFormat(2, QStringLiteral("0.0000"));
    grid->setColumnWidth(0, 900);
    grid->setColumnWidth(1, 2800);
    grid->setColumnWidth(2, 1000);
    grid->setSplits(2, warmup);
}

void fitScoreNames(DbGrid* grid, int leftColumns)
{
    const int name = grid->columnIndex(QStringLiteral("ShooterName"));
    if (name < 0)
        return;
    const QTableView* v = grid->view(0);
    // The room: the grid less its frames and scroll bar, the other columns
    // of the fixed part and the first group column in view.
    int taken = 4 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
    for (int c = 0; c < leftColumns; ++c)
        if (c != name && grid->columnVisible(c))
            taken += int(std::ceil(grid->columnWidth(c) / TwipsPerPixel));
    for (int c = leftColumns; c < grid->columnCount(); ++c)
        if (grid->columnVisible(c)) {
            taken += int(std::ceil(grid->columnWidth(c) / TwipsPerPixel));
            break;
        }
    const int need = std::min(ui::ColumnNeed(grid, name), grid->width() - taken);
    if (grid->columnWidth(name) < need * TwipsPerPixel)
        grid->setColumnWidth(name, need * TwipsPerPixel);
}

void widenToScoreColumns(QWidget* window, DbGrid* grid)
{
    const QTableView* left = grid->view(0);
    const QTableView* right = grid->view(1);
    // The grid's width that shows all its columns: the fixed part as it
    // stands, the scrolling part's columns, frame and vertical scroll bar.
    int need = left->width() + 2 * right->frameWidth() +
               right->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, right) + 1;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (!right->isColumnHidden(c))
            need += right->columnWidth(c);
    // The window keeps its margins around the grid.
    int wanted = need + window->width() - grid->width();
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    int room = 0;
    int decoration = 0;
    if (area) {
        decoration = frame->width() - window->width();
        room = area->viewport()->width() - std::max(0, frame->x()) - decoration;
    } else if (const QScreen* screen = window->screen()) {
        decoration = window->frameGeometry().width() - window->width();
        room = screen->availableGeometry().width() - decoration;
    }
    wanted = std::min(wanted, room);
    if (wanted <= window->width())
        return;
    if (area)
        frame->resize(wanted + decoration, frame->height());
    else
        window->resize(wanted, window->height());
}

void pageScoreGrid(DbGrid* grid, bool up)
{
    const int page = std::max(1, grid->visibleRows());
    grid->moveRelative(up ? -page : page);
    if (grid->row() < 0) {
        if (up)
            grid->moveFirst();
        else
            grid->moveLast();
    }
}

bool printAggResults(report::ReportControl& crpt, const QString& aggKey, int matchCount, bool byCompNo, bool preview,
                     const QString& title, const char* unit)
{
    const QString smallGroup = FindSmallGroup(aggKey, matchCount, QString::fromLatin1(unit));
    const QString file = RankTemplateFile(matchCount, byCompNo);
    if (!file.isEmpty())
        crpt.reportFileName = report::reportFilePath(file);
    if (!PrepAggReport(aggKey))
        return false;
    crpt.setFormula(0, SmallGroupFormula(smallGroup));
    crpt.run(preview, title);
    return true;
}

} // namespace vl
