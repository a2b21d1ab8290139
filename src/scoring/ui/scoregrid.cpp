/*
 * Helpers shared by the score windows over an agg's DbGrid: they lay out the score columns, size
 * the name column and the hosting window to what the columns need, page the grid, print the agg's
 * results, and react to stored rows and replaced shoots. Every width kept by the grid is in twips,
 * while Qt's views measure pixels, so each comparison converts through TwipsPerPixel. The two
 * signal helpers run their work inside Trap, so a failure is reported instead of reaching the
 * signal's sender. followStoredScoreRows holds the sheet by reference: the sheet must live at
 * least as long as the window it is given with.
 */
#include "scoring/ui/scoregrid.h"

#include "common/scorestored.h"
#include "common/shootreplaced.h"
#include "platform/errorlog.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "scoring/aggreport.h"
#include "scoring/aggvalue.h"
#include "scoring/scorerows.h"
#include "scoring/scoresheet.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace vl {

void followStoredScoreRows(QWidget* window, ScoreSheet& sheet, const char* unit,
                           std::function<void(int row, const QString& gShooterKey)> shown)
{
    // The window is the connection's context, so Qt drops the connection when the window is
    // destroyed; the sheet is captured by reference and must outlive that connection.
    QObject::connect(&scoreRowStoredSignal(), &ScoreRowStoredSignal::stored, window,
                     [&sheet, unit, shown = std::move(shown)](const QString& gAggKey, const QString& gShooterKey) {
                         // The sheet's own store: it holds the row as stored.
                         if (sheet.storing() || !sheet.rows().isOpen() ||
                             gAggKey.compare(sheet.aggKey(), Qt::CaseInsensitive) != 0)
                             return;
                         Trap(unit, "ShowStoredRow", [&] {
                             // A negative place means the shooter is not among the sheet's rows,
                             // and shown is then not called.
                             const int row = sheet.rereadRow(gShooterKey);
                             if (row >= 0)
                                 shown(row, gShooterKey);
                         });
                     });
}

void addScoreColumns(DbGrid* grid, bool withDQ)
{
    grid->setObjectName(QStringLiteral("dbgScoring"));
    grid->addColumn(QStringLiteral("CompetitorNumber"), QStringLiteral("Comp No"));
    grid->addColumn(QStringLiteral("ShooterName"), QStringLiteral("Shooter Name"));
    grid->addColumn(QStringLiteral("Agg"), QStringLiteral("Agg"));
    if (withDQ)
        grid->addColumn(QStringLiteral("DQ"), QStringLiteral("DQ"));
    // Index of the Warmup column: after CompetitorNumber, ShooterName and Agg it is 3, or 4 when
    // DQ is added.
    const int warmup = withDQ ? 4 : 3;
    grid->addColumn(ScoreGroupColumn(0), QStringLiteral("Warmup"));
    for (int i = 1; i <= kMaxMatches; ++i)
        grid->addColumn(ScoreGroupColumn(i), QStringLiteral("Match%1").arg(i));
    // The kScoreColumns group columns, starting at Warmup, show three decimals.
    for (int m = 0; m < kScoreColumns; ++m)
        grid->setNumberFormat(warmup + m, QStringLiteral("0.000"));
    // Column 2 is Agg, shown with four decimals.
    grid->setNumberFormat(2, QStringLiteral("0.0000"));
    grid->setColumnWidth(0, 900);
    grid->setColumnWidth(1, 2800);
    grid->setColumnWidth(2, 1000);
    // Two parts; the first ends before the Warmup column, so CompetitorNumber, ShooterName, Agg
    // and DQ when present stay fixed.
    grid->setSplits(2, warmup);
}

void fitScoreNames(DbGrid* grid, int leftColumns)
{
    const int name = grid->columnIndex(QStringLiteral("ShooterName"));
    if (name < 0)
        return;
    // view(0) is the fixed part; all sums below are in pixels, with twip widths rounded up.
    const QTableView* v = grid->view(0);
    // The room: the grid less its frames and scroll bar, the other columns
    // of the fixed part and the first group column in view.
    int taken = 4 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
    for (int c = 0; c < leftColumns; ++c)
        if (c != name && grid->columnVisible(c))
            taken += int(std::ceil(grid->columnWidth(c) / TwipsPerPixel));
    // Only the first visible group column is counted; the loop breaks after it.
    for (int c = leftColumns; c < grid->columnCount(); ++c)
        if (grid->columnVisible(c)) {
            taken += int(std::ceil(grid->columnWidth(c) / TwipsPerPixel));
            break;
        }
    // The need is capped by the room left, e.g. a 900 px grid with 600 px taken allows at most 300
    // px; a cap below the current width changes nothing, since the column is only ever widened.
    const int need = std::min(ui::ColumnNeed(grid, name), grid->width() - taken);
    if (grid->columnWidth(name) < need * TwipsPerPixel)
        grid->setColumnWidth(name, need * TwipsPerPixel);
}

void widenToScoreColumns(QWidget* window, DbGrid* grid)
{
    const QTableView* right = grid->view(1);
    // Inside the main window the window sits in a QMdiSubWindow, and it is that frame which is
    // resized; otherwise frame and area stay null and the window itself is resized.
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QMdiArea* area = frame ? frame->mdiArea() : nullptr;
    // The columns first give back what they have beyond what their captions
    // and cells need; a caption of the scrolling part shows bold over the
    // current cell's column.
    const QHeaderView* head = right->horizontalHeader();
    QFont bold = head->font();
    bold.setBold(true);
    const int margins = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head) + 2;
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->columnVisible(c))
            continue;
        const int need =
            std::max(ui::ColumnNeed(grid, c), QFontMetrics(bold).horizontalAdvance(grid->columnCaption(c)) + margins);
        // This loop only narrows a column, never widens it.
        if (need * TwipsPerPixel < grid->columnWidth(c))
            grid->setColumnWidth(c, need * TwipsPerPixel);
    }
    // Then the window grows where they still do not fit, measured as it
    // stands and again after it grew (the grid follows the window's width).
    const int opening = window->width();
    // The layout must settle after each resize before the parts are measured again; three passes
    // bound the repeats.
    for (int pass = 0; pass < 3; ++pass) {
        // The parts as the narrower columns leave them.
        if (grid->layout())
            grid->layout()->activate();
        int columns = 0;
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!right->isColumnHidden(c))
                columns += right->columnWidth(c);
        int missing = columns - right->viewport()->width();
        // The vertical scroll bar, when it is still to come, takes its room.
        if (!right->verticalScrollBar()->isVisibleTo(right))
            missing += right->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, right);
        if (missing <= 0)
            return;
        int room = 0;
        // In the MDI area the room is the viewport's width less the frame's left edge (at least 0)
        // less the frame's border, so the result is a window width.
        if (area)
            room = area->viewport()->width() - std::max(0, frame->x()) - (frame->width() - window->width());
        else if (const QScreen* screen = window->screen())
            room = screen->availableGeometry().width() - (window->frameGeometry().width() - window->width());
        // Never narrower than it opened (nor than it was made to be).
        const int wanted = std::max(opening, std::min(window->width() + missing, room));
        if (wanted == window->width())
            return;
        // The frame is grown by the same difference, so its border around the window stays as it
        // was.
        if (area)
            frame->resize(frame->width() + wanted - window->width(), frame->height());
        else
            window->resize(wanted, window->height());
    }
}

void pageScoreGrid(DbGrid* grid, bool up)
{
    // At least one row, even when the grid reports no visible rows.
    const int page = std::max(1, grid->visibleRows());
    grid->moveRelative(up ? -page : page);
    // A negative row after the move is taken as having run past an end.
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
    // The small group is looked up before the agg report is prepared.
    const QString smallGroup = FindSmallGroup(aggKey, matchCount, QString::fromLatin1(unit));
    const QString file = RankTemplateFile(matchCount, byCompNo);
    // An empty template name leaves reportFileName as it was.
    if (!file.isEmpty())
        crpt.reportFileName = report::reportFilePath(file);
    if (!PrepAggReport(aggKey))
        return false;
    // The small group goes into formula 0 of the print control only after preparing succeeded.
    crpt.setFormula(0, SmallGroupFormula(smallGroup));
    crpt.run(preview, title);
    return true;
}

void followReplacedShoot(QWidget* window, const QString& gAggKey, const QString& gShootKey,
                         const std::function<void()>& release, const std::function<void()>& reload)
{
    if (gAggKey.isEmpty())
        return;
    // An empty shoot means the agg was not found; that window is closed after release.
    const QString shoot = ShootOfAgg(gAggKey);
    if (!shoot.isEmpty() && shoot.compare(gShootKey, Qt::CaseInsensitive) != 0)
        return;
    // Rows are released first in both cases, so neither close nor reload runs with the old rows
    // bound.
    release();
    if (shoot.isEmpty())
        window->close();
    else
        reload();
}

} // namespace vl
