// The two score windows: the grid score window and the one-competitor
// window, alone and both open on one agg.
#include "../scoringfixture.h"
#include "common/decimals.h"
#include "platform/connection.h"
#include "platform/gridformats.h"
#include "platform/report/reportcontrol.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/reportpreview.h"
#include "registration/ui/registrationwindow.h"
#include "common/activeshoot.h"
#include "scoring/aggreport.h"
#include "scoring/scorerows.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "shell/ui/mainwindow.h"
#include "exchange/exchangefiles.h"
#include "exchange/ui/exchangeentries.h"
#include "common/commandtable.h"
#include "splitgridchecks.h"
#include "databasewriteblock.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>
#include <cmath>
#include <sqlite3.h>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

using Grid = frmScoring2;
using One = frmScoring;

QVariant stored(int number, const QString& column, const QString& agg = kAgg)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?").arg(column),
                      {agg, shooterKey(number)});
}

QStringList gridColumn(DbGrid* grid, int col)
{
    return columnTexts(grid->view(0)->model(), col);
}

// How many of the agg's stored rows meet the condition.
int rowsWhere(const QString& condition)
{
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM Matches WHERE gAggKey = ? AND (%1)").arg(condition), {kAgg})
        .toInt();
}

// A name as long as the longest a shoot has, for competitor 101.
void giveLongName()
{
    db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'Vandenberg-Delacroix', "
                            "FirstName = 'Jean-Christophe Maximilian' WHERE gShooterKey = ?"),
             {shooterKey(101)});
}

// Competitors 101 on, as many as asked, without groups.
QStringList competitors(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("%1 - ").arg(100 + i);
    return rows;
}

// A child window of the main window made the given size (0 keeps that side).
void resizeChild(QWidget* w, QSize size)
{
    const QSize target(size.width() > 0 ? size.width() : w->width(), size.height() > 0 ? size.height() : w->height());
    if (auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        frame->resize(frame->size() + (target - w->size()));
    else
        w->resize(target);
    QCoreApplication::processEvents();
}

// The score window on 42 competitors of an 8-match agg with a warm-up, one
// of them with a long name, active and made the given size (an empty size
// keeps the opening size); null when it does not become active.
template <class W>
W* openInLine(QSize size)
{
    fillShoot(8, 100, true, competitors(42));
    giveLongName(); // the narrower window scrolls the groups sideways
    W* w = showForm<W>(kAgg);
    if (!QTest::qWaitForWindowActive(w->window()))
        return nullptr;
    if (!size.isNull())
        resizeChild(w, size);
    return w;
}

// Notches of the mouse wheel over a part of the grid: up for a positive
// count, down for a negative one.
void turnWheel(QTableView* v, int notches)
{
    const QPointF at = v->viewport()->rect().center();
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(at, v->viewport()->mapToGlobal(at), QPoint(), QPoint(0, notches > 0 ? 120 : -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(v->viewport(), &wheel);
        QCoreApplication::processEvents();
    }
}

// One notch of the mouse wheel, down, over a part of the grid.
void wheelDown(QTableView* v)
{
    turnWheel(v, -1);
}

// The rectangle of w stands whole on the screen: inside w and inside every
// widget w stands in, up to its window.
bool standsOnScreen(const QWidget* w, const QRect& rect)
{
    if (!rect.isValid() || !w->isVisible())
        return false;
    QRect r = rect;
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (!p->rect().contains(r))
            return false;
        if (p->isWindow())
            return true;
        r.translate(p->pos());
    }
    return true;
}

// The current cell of a part of the grid stands on the screen.
bool currentCellOnScreen(const QTableView* v)
{
    return standsOnScreen(v->viewport(), v->visualRect(v->currentIndex()));
}

// The row shows whole in both parts of the grid and on the screen.
bool rowOnScreen(const DbGrid* g, int row)
{
    for (int s = 0; s < 2; ++s) {
        const QTableView* v = g->view(s);
        if (!standsOnScreen(v->viewport(), v->visualRect(v->model()->index(row, firstShownColumn(v)))))
            return false;
    }
    return true;
}

// The agg's competitors 101 on, as many as asked, each with a warm-up.
QStringList competitorsWithWarmups(int count)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("%1 - 0.111").arg(100 + i);
    return rows;
}

QString reportsFolder()
{
    return QStringLiteral(VORLANE_REPORTS_DIR);
}

QMdiSubWindow* frameOf(const QWidget* w)
{
    return qobject_cast<QMdiSubWindow*>(w->parentWidget());
}

// The child window made the active one of the client area, as a click on
// its title bar makes it; true once its main window is active.
bool activateChild(QWidget* w)
{
    QMdiSubWindow* frame = frameOf(w);
    if (!frame)
        return false;
    frame->mdiArea()->setActiveSubWindow(frame);
    QCoreApplication::processEvents();
    return QTest::qWaitForWindowActive(w->window()) && frame->mdiArea()->activeSubWindow() == frame;
}

// Both score windows open on the agg in the main window, the grid window
// first and the one-competitor window placed below it, active.
bool openOneBelowTheGrid(Grid*& grid, One*& one)
{
    grid = showForm<Grid>(kAgg);
    one = showForm<One>(kAgg);
    if (!grid || !one || !frameOf(grid) || !frameOf(one))
        return false;
    frameOf(one)->move(0, frameOf(grid)->geometry().bottom() + 1);
    return activateChild(one);
}

QString shownCompNo(One* one)
{
    return test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text();
}

// The grid's DQ column on the row, as its check box shows it.
bool gridShowsDQ(Grid* grid, int row)
{
    const QAbstractItemModel* m = grid->grid()->view(0)->model();
    return m->index(row, Grid::ColDQ).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// The scorer types a group into the grid's cell of the row and match, and
// leaves the editor open.
void typeIntoGrid(Grid* grid, int row, int match, const QString& text)
{
    QVERIFY(activateChild(grid));
    DbGrid* g = grid->grid();
    g->setRow(row);
    g->setCol(Grid::matchColumn(match));
    g->view(1)->setFocus();
    typeIntoCell(g->view(1), text);
}

// The scorer types a group into the grid's cell and Enter stores it.
void storeInGrid(Grid* grid, int row, int match, const QString& text)
{
    typeIntoGrid(grid, row, match, text);
    QLineEdit* editor = cellEditor(grid->grid()->view(1));
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
}

} // namespace

class TestScoringWindows : public WindowTest {
    Q_OBJECT

private slots:
    // ------------------------------------------------------------ the grid

    void gridOpens()
    {
        fillShoot(5, 100, false, {"101 - ,0.25", "102 X ", "103 - ", "0 - "});
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Scoring Spring Open - Light Varmint"));
        DbGrid* g = w->grid();
        QCOMPARE(gridColumn(g, Grid::ColCompNo), QStringList({"0", "101", "103"}));
        QCOMPARE(gridColumn(g, Grid::matchColumn(1))[1], QStringLiteral("0.250"));
        QTableView* right = g->view(1);
        QTableView* left = g->view(0);
        QVERIFY(right->isColumnHidden(Grid::matchColumn(0)));
        QVERIFY(!right->isColumnHidden(Grid::matchColumn(5)));
        QVERIFY(right->isColumnHidden(Grid::matchColumn(6)));
        QVERIFY(right->isColumnHidden(Grid::matchColumn(8)));
        for (int c : {int(Grid::ColCompNo), int(Grid::ColShooterName), int(Grid::ColAgg), int(Grid::ColDQ)}) {
            QVERIFY(!left->isColumnHidden(c));
            QVERIFY(right->isColumnHidden(c));
        }
        QCOMPARE(g->row(), 0);
        QCOMPARE(g->col(), Grid::matchColumn(1));
        QCOMPARE(g->split(), 1);

        // Shown again for an agg with a warm-up and eight matches: its
        // columns come back and the first cell is the warm-up.
        db::exec(QStringLiteral("UPDATE Agg SET MatchCount = 8, Warmup = 1 WHERE gAggKey = ?"), {kOtherAgg});
        addShooter(QStringLiteral("201 - 0.1"), kOtherAgg);
        Grid::ShowForm(kOtherAgg);
        QCOMPARE(Grid::instance(), w);
        QCOMPARE(gridColumn(g, Grid::ColCompNo), QStringList({"201"}));
        QVERIFY(!right->isColumnHidden(Grid::matchColumn(0)));
        QVERIFY(!right->isColumnHidden(Grid::matchColumn(8)));
        QCOMPARE(g->col(), Grid::matchColumn(0));
    }

    // Both windows' grids show a long name whole, and an eight-match agg
    // still shows a group column beside the fixed part.
    void namesShowWhole_data()
    {
        QTest::addColumn<bool>("one");
        QTest::newRow("grid") << false;
        QTest::newRow("one competitor") << true;
    }
    void namesShowWhole()
    {
        QFETCH(bool, one);
        fillShoot(8, 100, true, {"101 - ", "102 - "});
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'Vandenberg-Delacroix', "
                                "FirstName = 'Jean-Christophe Maximilian' WHERE gShooterKey = ?"),
                 {shooterKey(101)});
        QWidget* w = one ? static_cast<QWidget*>(showForm<One>(kAgg)) : static_cast<QWidget*>(showForm<Grid>(kAgg));
        QVERIFY(w);
        DbGrid* g = w->findChild<DbGrid*>();
        QVERIFY(g);
        const int name = g->columnIndex(QStringLiteral("ShooterName"));
        QTableView* left = g->view(0);
        const int need = static_cast<QAbstractItemView*>(left)->sizeHintForColumn(name) - 1;
        QVERIFY2(need <= left->columnWidth(name), qPrintable(QStringLiteral("needs %1, has %2")
                                                                 .arg(need)
                                                                 .arg(left->columnWidth(name))));
        QVERIFY(left->geometry().right() + 40 < g->width());
    }

    void gridAllExcluded()
    {
        fillShoot(5, 100, false, {"101 X "});
        Grid::ShowForm(kAgg);
        QVERIFY(Grid::instance());
        QCOMPARE(Grid::instance()->grid()->rowCount(), 0);
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    void typedEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("beeps");
        QTest::newRow("187 gives .187") << "187" << "0.187" << 0;
        QTest::newRow("250 gives .250") << "250" << "0.250" << 0;
        QTest::newRow("25 gives .025") << "25" << "0.025" << 0;
        QTest::newRow("7 gives .007") << "7" << "0.007" << 0;
        QTest::newRow("1250 gives 1.250") << "1250" << "1.250" << 0;
        QTest::newRow("1.5 kept") << "1.5" << "1.500" << 0;
        QTest::newRow(".25 kept") << ".25" << "0.250" << 0;
        QTest::newRow("empty refused") << "" << "0.300" << 1;
        QTest::newRow("lone point refused") << "." << "0.300" << 1;
        QTest::newRow("abc refused") << "abc" << "0.300" << 1;
    }
    void typedEntries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, beeps);
        fillShoot(3, 100, false, {"101 - ,0.3", "102 - "});
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QCOMPARE(g->setCellValue(Grid::matchColumn(1), typed), beeps == 0);
        QCOMPARE(g->cellText(Grid::matchColumn(1)), shown);
        QCOMPARE((**m_msgs).beeps, beeps);
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    // A group no target shows is refused as text that is not a number is:
    // a beep, and the cell and the stored row keep their values.
    void gridRefusesImpossibleGroups_data()
    {
        QTest::addColumn<QVariant>("entry");
        QTest::addColumn<bool>("taken");
        QTest::newRow("1e13") << QVariant(1e13) << false;
        QTest::newRow("-0.187") << QVariant(-0.187) << false;
        QTest::newRow("NaN") << QVariant(std::nan("")) << false;
        QTest::newRow("1e13 typed") << QVariant(QStringLiteral("10000000000000000")) << false;
        QTest::newRow("0.187") << QVariant(0.187) << true;
    }
    void gridRefusesImpossibleGroups()
    {
        QFETCH(QVariant, entry);
        QFETCH(bool, taken);
        fillShoot(3, 100, false, {"101 - ,0.3", "102 - "});
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QCOMPARE(g->setCellValue(Grid::matchColumn(1), entry), taken);
        QCOMPARE((**m_msgs).beeps, taken ? 0 : 1);
        g->moveNext();
        const double group = taken ? 0.187 : 0.3;
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), group);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), group);
        QCOMPARE(gridColumn(g, Grid::matchColumn(1))[0], FormatDecimals(group, 3));
        QCOMPARE(gridColumn(g, Grid::ColAgg)[0], FormatDecimals(group, 4));
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    void typingInTheGrid()
    {
        fillShoot(3, 100, false, {"101 - ", "102 - "});
        Grid* w = showForm<Grid>(kAgg);
        DbGrid* g = w->grid();
        QTableView* v = g->view(1);
        v->setFocus();
        typeIntoCell(v, QStringLiteral("1x8.7"));
        QCOMPARE(cellEditor(v)->text(), QStringLiteral("18.7")); // only digits and the point reach it
        QTest::keyClick(cellEditor(v), Qt::Key_Backspace);
        QTest::keyClick(cellEditor(v), Qt::Key_Backspace);
        QTest::keyClick(cellEditor(v), '7');
        // Enter: the entry is taken, the grid goes down a row in the same
        // column and the row left is stored.
        QTest::keyClick(cellEditor(v), Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), Grid::matchColumn(1));
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.187);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), CalcAggValue({0.187}, AggScale{3, 100}));
        QCOMPARE(gridColumn(g, Grid::matchColumn(1))[0], QStringLiteral("0.187"));
        // Enter on the last row stays there.
        QTest::keyClick(v, Qt::Key_Return);
        QCOMPARE(g->row(), 1);

        // A click on another row while the cell editor is open: the typed
        // group goes with the row it was typed in.
        typeIntoCell(v, QStringLiteral("25"));
        const QPoint first = v->visualRect(v->model()->index(0, Grid::matchColumn(2))).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, first);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 0);
        QCOMPARE(stored(102, QStringLiteral("Match1")).toDouble(), 0.025);
        QCOMPARE(gridColumn(g, Grid::matchColumn(1))[1], QStringLiteral("0.025"));
        QVERIFY(stored(101, QStringLiteral("Match2")).isNull());
    }

    void aggRecomputedAndStoredOnLeaving()
    {
        fillShoot(3, 100, false, {"101 - ", "102 - "});
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QVERIFY(g->setCellValue(Grid::matchColumn(1), QStringLiteral("250")));
        QVERIFY(g->setCellValue(Grid::matchColumn(3), QStringLiteral("350")));
        QCOMPARE(g->cellText(Grid::ColAgg), QStringLiteral("0.3000"));
        QVERIFY(stored(101, QStringLiteral("Match1")).isNull()); // not before the grid leaves the row
        g->moveNext();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.25);
        QCOMPARE(stored(101, QStringLiteral("Match3")).toDouble(), 0.35);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.3);
        QVERIFY(stored(101, QStringLiteral("Match2")).isNull());
    }

    // An agg type without a distance: the agg value cannot be had, the
    // groups are kept all the same and the failure is told once per store.
    void gridWithoutDistance()
    {
        fillShoot(3, 0, false, {"101 - ", "102 - "});
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QVERIFY(g->setCellValue(Grid::matchColumn(1), QStringLiteral("250")));
        QVERIFY((**m_msgs).last()->prompt.contains(QLatin1String("Procedure CalcAgg")));
        (**m_msgs).clear();
        g->moveNext();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.25);
        QCOMPARE((**m_msgs).shown.size(), 1);
        g->moveFirst();
        QCOMPARE((**m_msgs).shown.size(), 1);
    }

    void storedOnLostFocusAndClose()
    {
        fillShoot(3, 100, false, {"101 - ", "102 - "});
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        g->view(1)->setFocus();
        QVERIFY(g->setCellValue(Grid::matchColumn(1), QStringLiteral("200")));
        test::child<QPushButton>(w, QStringLiteral("cmdPrint"))->setFocus();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.2);
        g->moveLast();
        QVERIFY(g->setCellValue(Grid::matchColumn(2), QStringLiteral("400")));
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(102, QStringLiteral("Match2")).toDouble(), 0.4);
        QCOMPARE(stored(102, QStringLiteral("Agg")).toDouble(), 0.4);
    }

    void deleteKey()
    {
        fillShoot(3, 100, false, {"101 - ,0.2,0.4", "102 - "});
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QTableView* v = g->view(1);
        v->setFocus();
        g->setCol(Grid::matchColumn(2));
        QTest::keyClick(v, Qt::Key_Delete);
        QCOMPARE(g->cellText(Grid::matchColumn(2)), QString());
        QCOMPARE(g->cellText(Grid::ColAgg), QStringLiteral("0.2000"));
        QCOMPARE((**m_msgs).beeps, 0);
        // Elsewhere Delete does nothing.
        g->setSplit(0);
        g->setCol(Grid::ColCompNo);
        QTest::keyClick(g->view(0), Qt::Key_Delete);
        QCOMPARE(g->cellText(Grid::ColCompNo), QStringLiteral("101"));
        g->moveNext();
        QVERIFY(stored(101, QStringLiteral("Match2")).isNull());
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.2);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.2);
    }

    void pageKeys()
    {
        QStringList rows;
        for (int i = 1; i <= 60; ++i)
            rows << QStringLiteral("%1 - ").arg(100 + i);
        fillShoot(3, 100, false, rows);
        DbGrid* g = showForm<Grid>(kAgg)->grid();
        QTableView* v = g->view(1);
        v->setFocus();
        const int page = g->visibleRows();
        QVERIFY(page > 1 && page < 58);
        QTest::keyClick(v, Qt::Key_PageDown);
        QCOMPARE(g->row(), page);
        g->setRow(58);
        QTest::keyClick(v, Qt::Key_PageDown);
        QCOMPARE(g->row(), 59);
        g->setRow(1);
        QTest::keyClick(v, Qt::Key_PageUp);
        QCOMPARE(g->row(), 0);
    }

    void gridPrint_data()
    {
        QTest::addColumn<int>("matchCount");
        QTest::addColumn<bool>("byCompNo");
        QTest::addColumn<QString>("file");
        QTest::newRow("5 by rank") << 5 << false << "5MatchRank.rpt";
        QTest::newRow("5 by number") << 5 << true << "5MatchRankByCompNo.rpt";
        QTest::newRow("8 by rank") << 8 << false << "8MatchRank.rpt";
        QTest::newRow("8 by number") << 8 << true << "8MatchRankByCompNo.rpt";
        QTest::newRow("6: no template") << 6 << false << "";
    }
    void gridPrint()
    {
        QFETCH(int, matchCount);
        QFETCH(bool, byCompNo);
        QFETCH(QString, file);
        auto fe = std::make_shared<test::RecordingFrontEnd>();
        report::installReportFrontEnd(fe);
        fillShoot(matchCount, 100, false, {"101 - ,0.3,0.2", "102 - ,0.25", "103 D ,0.1"});
        Grid* w = showForm<Grid>(kAgg);
        // A group typed and not yet stored is printed too.
        QVERIFY(w->grid()->setCellValue(Grid::matchColumn(2), QStringLiteral("150")));
        test::child<QRadioButton>(w, byCompNo ? QStringLiteral("optCompNo") : QStringLiteral("optRank"))->setChecked(true);
        test::child<QCheckBox>(w, QStringLiteral("chkPreview"))->setChecked(true);
        w->cmdPrint_Click();
        const QString expected = file.isEmpty() ? QString() : report::reportFilePath(file);
        QCOMPARE(w->reportControl().reportFileName, expected);
        QCOMPARE(w->reportControl().formula(0), QStringLiteral("SmallGroup = '103   L103, F103   0.100'"));
        QCOMPARE(tableRows(QStringLiteral("MatchRankReport")), 2);
        // Without a template nothing reaches the preview; the failure is told.
        QCOMPARE(fe->titles, file.isEmpty() ? QStringList()
                                            : QStringList({QStringLiteral("Scoring Spring Open - Light Varmint")}));
        QVERIFY(fe->maximised || file.isEmpty());
        QCOMPARE(fe->painted, !file.isEmpty());
        QCOMPARE((**m_msgs).anyTitled(QStringLiteral("Report Error")), file.isEmpty());
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
    }

    // Each move key and the mouse wheel, in the window at its opening size in
    // a main window, made shorter and made narrower: every row of the fixed
    // part stands on one line with the same row of the groups part, and a
    // group typed then is stored for the competitor on the line of the
    // current cell.
    void gridPartsStayInLine_data()
    {
        QTest::addColumn<QString>("move");
        QTest::addColumn<QSize>("size"); // 0: as opened
        const QList<std::pair<const char*, QSize>> sizes{
            {"opening size", QSize()}, {"shorter", QSize(0, 280)}, {"narrower", QSize(twips(11625), 0)}};
        // As opened the groups part shows all its columns; narrower, it
        // scrolls sideways.
        for (const auto& [sizeName, size] : sizes)
            for (const char* move : {"Page Down", "Page Up", "Down to the last row", "Ctrl+End", "End",
                                     "wheel over the groups", "wheel over the names"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(move), QLatin1String(sizeName))))
                    << QString::fromLatin1(move) << size;
    }
    void gridPartsStayInLine()
    {
        QFETCH(QString, move);
        QFETCH(QSize, size);
        SizedMainWindow main(QSize(1024, 768));
        Grid* w = openInLine<Grid>(size);
        QVERIFY(w);
        DbGrid* g = w->grid();
        QTableView* right = g->view(1);
        QTableView* left = g->view(0);
        QCOMPARE(QApplication::focusWidget(), right);
        QCOMPARE(right->horizontalScrollBar()->isVisible(), size.width() > 0);
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        const int n = g->rowCount();
        if (move == QLatin1String("Page Down")) {
            QTest::keyClick(right, Qt::Key_PageDown);
        } else if (move == QLatin1String("Page Up")) {
            g->setRow(n - 1);
            QTest::keyClick(right, Qt::Key_PageUp);
            QVERIFY(g->row() < n - 1);
        } else if (move == QLatin1String("Down to the last row")) {
            for (int i = 0; i < n && g->row() < n - 1; ++i)
                QTest::keyClick(right, Qt::Key_Down);
            QCOMPARE(g->row(), n - 1);
            QVERIFY(lastRowShowsWhole(g));
        } else if (move == QLatin1String("Ctrl+End")) {
            QTest::keyClick(right, Qt::Key_PageDown);
            QTest::keyClick(right, Qt::Key_End, Qt::ControlModifier);
        } else if (move == QLatin1String("End")) {
            QTest::keyClick(right, Qt::Key_PageDown);
            QTest::keyClick(right, Qt::Key_End);
            QCOMPARE(g->col(), Grid::matchColumn(8));
        } else {
            QTest::keyClick(right, Qt::Key_PageDown);
            const int before = right->verticalScrollBar()->value();
            wheelDown(move.contains(QLatin1String("names")) ? left : right);
            QVERIFY(right->verticalScrollBar()->value() > before);
        }
        QCoreApplication::processEvents();
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        const int line = rowOnCurrentLine(g);
        QCOMPARE(line, g->row());
        const int number = gridColumn(g, Grid::ColCompNo)[line].toInt();
        const int match = g->col() - Grid::ColWarmup;
        QVERIFY(match >= 0);
        typeIntoCell(right, QStringLiteral("450"));
        QTest::keyClick(cellEditor(right), Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(number, QStringLiteral("Match%1").arg(match)).toDouble(), 0.45);
        QCOMPARE(rowsWhere(QStringLiteral("Match%1 IS NOT NULL").arg(match)), 1);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // The one-competitor window's grid keeps its parts in line too, and its
    // boxes show the competitor of the current row.
    void oneGridPartsStayInLine_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QSize>("size");
        for (const auto& [sizeName, size] : QList<std::pair<const char*, QSize>>{
                 {"opening size", QSize()}, {"shorter", QSize(0, 300)}, {"narrower", QSize(twips(11660), 0)}})
            for (const auto& [keyName, key] : QList<std::pair<const char*, int>>{
                     {"Page Down", Qt::Key_PageDown}, {"Page Up", Qt::Key_PageUp}, {"Down", Qt::Key_Down}})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(keyName), QLatin1String(sizeName))))
                    << key << size;
    }
    void oneGridPartsStayInLine()
    {
        QFETCH(int, key);
        QFETCH(QSize, size);
        SizedMainWindow main(QSize(1024, 768));
        One* w = openInLine<One>(size);
        QVERIFY(w);
        DbGrid* g = w->grid();
        QCOMPARE(g->view(1)->horizontalScrollBar()->isVisible(), size.width() > 0);
        const int n = g->rowCount();
        w->grid()->setRow(key == Qt::Key_PageUp ? n - 1 : 0);
        for (int i = 0; i < (key == Qt::Key_Down ? n : 3); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCoreApplication::processEvents();
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        bool shown = false;
        rowRect(g, g->view(0), g->row(), &shown);
        QVERIFY(shown);
        if (key == Qt::Key_Down)
            QVERIFY(lastRowShowsWhole(g));
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(),
                 gridColumn(g, One::ColCompNo)[g->row()]);
        QVERIFY(forms::unload(w));
    }

    // Shift+Tab to the names part, a key that moves the cell there, and Tab
    // back: a group cell of the current row is current, and what is typed
    // goes into it, row after row.
    void gridTabBackLeavesAGroupCurrent_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Home") << int(Qt::Key_Home);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("End") << int(Qt::Key_End);
    }
    void gridTabBackLeavesAGroupCurrent()
    {
        QFETCH(int, key);
        fillShoot(5, 100, true, competitors(6));
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        QTableView* left = g->view(0);
        QTableView* right = g->view(1);
        g->setRow(2);
        QTest::keyClick(right, Qt::Key_Right); // Match1
        QTest::keyClick(right, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), left);
        QTest::keyClick(left, Qt::Key(key));
        QTest::keyClick(left, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->col(), Grid::matchColumn(1));
        QCOMPARE(right->currentIndex(), right->model()->index(2, Grid::matchColumn(1)));
        QCOMPARE(g->row(), 2);
        for (const char* group : {"450", "460"}) {
            typeIntoCell(right, QLatin1String(group));
            QVERIFY(cellEditor(right));
            QTest::keyClick(cellEditor(right), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        QCOMPARE(g->row(), 4);
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(103, QStringLiteral("Match1")).toDouble(), 0.45);
        QCOMPARE(stored(104, QStringLiteral("Match1")).toDouble(), 0.46);
        QCOMPARE(rowsWhere(QStringLiteral("Match1 IS NOT NULL OR Match0 IS NOT NULL")), 2);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // Typing in the groups part where no row is current reaches no cell: a
    // beep, and nothing is stored.
    void gridTypingWithoutACellBeeps()
    {
        fillShoot(5, 100, true, {"101 X "});
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QTableView* right = w->grid()->view(1);
        right->setFocus();
        QTest::keyClick(right, '4');
        QCOMPARE((**m_msgs).beeps, 1);
        QVERIFY(!cellEditor(right));
        QVERIFY(forms::unload(w));
        QVERIFY(stored(101, QStringLiteral("Match1")).isNull());
    }

    // The windows open wide enough for the agg's columns where the main
    // window has the room, and scroll the groups part, in line, where not.
    void scoreWindowsOpenWideEnough_data()
    {
        QTest::addColumn<bool>("one");
        QTest::addColumn<int>("matches");
        QTest::addColumn<bool>("warmup");
        QTest::addColumn<QSize>("mainSize");
        for (bool one : {false, true}) {
            const QString w = one ? QStringLiteral("one competitor") : QStringLiteral("grid");
            QTest::newRow(qPrintable(w + QStringLiteral(", 5 with warm-up, 1600x1200")))
                << one << 5 << true << QSize(1600, 1200);
            QTest::newRow(qPrintable(w + QStringLiteral(", 8, 1600x1200")))
                << one << 8 << false << QSize(1600, 1200);
            QTest::newRow(qPrintable(w + QStringLiteral(", 8 with warm-up, 1600x1200")))
                << one << 8 << true << QSize(1600, 1200);
            QTest::newRow(qPrintable(w + QStringLiteral(", 8 with warm-up, 1024x768")))
                << one << 8 << true << QSize(1024, 768);
        }
    }
    void scoreWindowsOpenWideEnough()
    {
        QFETCH(bool, one);
        QFETCH(int, matches);
        QFETCH(bool, warmup);
        QFETCH(QSize, mainSize);
        fillShoot(matches, 100, warmup, competitors(40));
        giveLongName();
        SizedMainWindow main(mainSize);
        QWidget* w = one ? static_cast<QWidget*>(showForm<One>(kAgg)) : static_cast<QWidget*>(showForm<Grid>(kAgg));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->findChild<DbGrid*>();
        QTableView* right = g->view(1);
        QTableView* left = g->view(0);
        for (int c = 0; c < (one ? One::ColWarmup : Grid::kLeftColumns); ++c)
            QVERIFY(!left->isColumnHidden(c));
        const int warmupColumn = one ? One::matchColumn(0) : Grid::matchColumn(0);
        QCOMPARE(!right->isColumnHidden(warmupColumn), warmup);
        for (int m = 1; m <= 8; ++m)
            QCOMPARE(!right->isColumnHidden(warmupColumn + m), m <= matches);
        QVERIFY(allColumnsShow(g));
        // Within the main window's client area.
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        QVERIFY(frame->mdiArea()->viewport()->rect().contains(frame->geometry()));
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        g->setRow(g->rowCount() - 1);
        QCoreApplication::processEvents();
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        QVERIFY(lastRowShowsWhole(g));
        // Made as narrow as it goes, the groups part scrolls, in line.
        resizeChild(w, QSize(1, 0));
        QVERIFY(right->horizontalScrollBar()->isVisible());
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        g->moveFirst();
        g->moveLast();
        QCoreApplication::processEvents();
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        QVERIFY(lastRowShowsWhole(g));
        QVERIFY(forms::unload(w));
    }

    // On a 5-match agg with a warm-up and names of everyday length, in a
    // main window with room to spare, each window opens at its own size and
    // shows every group column whole: the columns need no more.
    void scoreWindowsOpenAtTheirSize_data()
    {
        QTest::addColumn<bool>("one");
        QTest::newRow("grid") << false;
        QTest::newRow("one competitor") << true;
    }
    void scoreWindowsOpenAtTheirSize()
    {
        QFETCH(bool, one);
        fillShoot(5, 100, true, competitors(40));
        SizedMainWindow main(QSize(1600, 1200));
        QWidget* w = one ? static_cast<QWidget*>(showForm<One>(kAgg)) : static_cast<QWidget*>(showForm<Grid>(kAgg));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(w->width(), twips(one ? 11660 : 11625));
        DbGrid* g = w->findChild<DbGrid*>();
        QVERIFY(allColumnsShow(g));
        QTableView* right = g->view(1);
        const QHeaderView* head = right->horizontalHeader();
        QFont bold = head->font();
        bold.setBold(true);
        const int first = one ? One::matchColumn(0) : Grid::matchColumn(0);
        for (int c = first; c <= first + 5; ++c) {
            QVERIFY(!right->isColumnHidden(c));
            // The caption, bold over the current cell, with the header's
            // margins and a few pixels more.
            const int need = QFontMetrics(bold).horizontalAdvance(g->columnCaption(c)) +
                             2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head) + 4;
            QVERIFY2(right->columnWidth(c) <= need, qPrintable(QStringLiteral("%1: %2 for %3")
                                                                     .arg(g->columnCaption(c))
                                                                     .arg(right->columnWidth(c))
                                                                     .arg(need)));
        }
        QVERIFY(forms::unload(w));
    }

    // ------------------------------------------------- the one-competitor window

    void oneOpensOnTheNextSlot()
    {
        fillShoot(3, 100, true,
                  {"101 - 0.1,0.1,0.2,0.3", "102 - 0.1,0.1,,", "103 D ,,,", "201 - ,0.1,0.2,0.3", "202 - 0.1,,,"});
        One* w = showForm<One>(kAgg);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Scoring Spring Open - Light Varmint"));
        QCOMPARE(w->relayCount(), 2);
        // The warm-up comes first: 201 has none, though 102 misses later matches.
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("201"));
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtRelay"))->text(), QStringLiteral("2"));
        QCOMPARE(QApplication::focusWidget(), w->matchBox(0));
        QCOMPARE(w->currentBox(), 0);
        QCOMPARE(w->matchBox(1)->text(), QStringLiteral("0.100"));
        QVERIFY(w->matchBox(0)->isVisible());
        QVERIFY(!w->matchBox(4)->isVisible());
        QVERIFY(w->grid()->view(1)->isColumnHidden(One::matchColumn(4)));
        // Opening stored nothing.
        QVERIFY(stored(101, QStringLiteral("Agg")).toDouble() > 0);
    }

    void oneOpensWithEverythingShot()
    {
        fillShoot(2, 100, false, {"101 - ,0.1,0.2", "102 D ,,", "103 - ,0.3,0.1"});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        QCOMPARE(QApplication::focusWidget(), test::child<QPushButton>(w, QStringLiteral("cmdNext")));
        QVERIFY(!w->matchBox(0)->isVisible());
    }

    void oneShowsTheCurrentRowAndTabsThroughTheBoxes()
    {
        fillShoot(2, 100, false, {"101 - ,0.1,0.2", "102 - ,,", "103 - ,0.3,0.1"});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(QApplication::focusWidget(), w->matchBox(1));
        // The focus is in the boxes: both parts of the grid still mark the
        // competitor shown.
        QVERIFY(!w->grid()->marqueeUnique());
        for (int s = 0; s < 2; ++s)
            QVERIFY(w->grid()->view(s)->selectionModel()->isRowSelected(1, QModelIndex()));
        // The name, number and relay boxes are read only: Tab passes them by.
        for (const char* name : {"txtShooterName", "txtCompNo", "txtRelay"})
            QVERIFY(!(test::child<QLineEdit>(w, QString::fromLatin1(name))->focusPolicy() & Qt::TabFocus));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->matchBox(2));
    }

    void oneAllExcluded()
    {
        fillShoot(2, 100, false, {"101 X ,0.1,0.2"});
        One* w = showForm<One>(kAgg);
        QVERIFY(w);
        QCOMPARE(w->grid()->rowCount(), 0);
        QCOMPARE(w->relayCount(), 1);
        QVERIFY(test::child<QLineEdit>(w, QStringLiteral("txtShooterName"))->text().isEmpty());
        QVERIFY(w->matchBox(1)->text().isEmpty());
        w->cmdNext_Click();
        w->cmdPrev_Click();
        w->udRelays_UpClick();
        QVERIFY(forms::unload(w));
        QCOMPARE((**m_msgs).shown.size(), 0);
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
    }

    void oneMoves()
    {
        fillShoot(2, 100, false, {"0 - ,0.1,0.1", "101 - ,0.1,0.2", "102 D ,,", "201 - ,0.3,0.1"});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        auto compNo = [&] { return test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(); };
        auto relay = [&] { return test::child<QLineEdit>(w, QStringLiteral("txtRelay"))->text(); };
        // The opening search skips the disqualified 102: all shot, first row.
        QCOMPARE(compNo(), QStringLiteral("0"));
        QCOMPARE(relay(), QStringLiteral("0"));
        w->cmdPrev_Click(); // before the first: the last
        QCOMPARE(compNo(), QStringLiteral("201"));
        w->cmdNext_Click(); // after the last: the first
        QCOMPARE(compNo(), QStringLiteral("0"));
        w->cmdNext_Click();
        w->cmdNext_Click(); // the disqualified are reached by Next
        QCOMPARE(compNo(), QStringLiteral("102"));
        QVERIFY(test::child<QCheckBox>(w, QStringLiteral("chkDQ"))->isChecked());
        QCOMPARE(relay(), QStringLiteral("1"));
        // Keys, seen by the window first.
        QWidget* focus = w->matchBox(1);
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Down);
        QCOMPARE(compNo(), QStringLiteral("201"));
        QTest::keyClick(focus, Qt::Key_Down); // the last row stays
        QCOMPARE(compNo(), QStringLiteral("201"));
        QCOMPARE(relay(), QStringLiteral("1")); // keys leave the relay box alone
        QTest::keyClick(focus, Qt::Key_PageUp);
        QCOMPARE(compNo(), QStringLiteral("0"));
        QTest::keyClick(focus, Qt::Key_Up);
        QCOMPARE(compNo(), QStringLiteral("0"));
        // Right and Left walk the boxes from the first match to the count.
        w->matchBox(1)->setFocus();
        QTest::keyClick(w->matchBox(1), Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), w->matchBox(1));
        QTest::keyClick(w->matchBox(1), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w->matchBox(2));
        QTest::keyClick(w->matchBox(2), Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), w->matchBox(2));
        // Enter presses Next.
        QTest::keyClick(w->matchBox(2), Qt::Key_Return);
        QCOMPARE(compNo(), QStringLiteral("101"));
    }

    void oneRelays()
    {
        fillShoot(2, 100, false,
                  {"0 - ,0.1,0.1", "101 - ,0.1,0.1", "105 - ,0.1,0.1", "201 - ,0.1,0.1", "203 - ,0.1,0.1",
                   "301 - ,0.1,0.1", "302 - ,0.1,0.1", "401 X ,0.1,0.1"});
        One* w = showForm<One>(kAgg);
        auto compNo = [&] { return test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(); };
        auto relay = [&] { return test::child<QLineEdit>(w, QStringLiteral("txtRelay"))->text(); };
        QCOMPARE(w->relayCount(), 4); // the excluded 401 counts
        QCOMPARE(relay(), QStringLiteral("0"));
        // Each step: the up or the down arrow, then the number shown and the
        // relay (where one is given).
        struct Step {
            bool up;
            const char* compNo;
            const char* relay;
        };
        const QList<Step> steps = {
            {true, "101", nullptr}, // from 0 to relay 1
            {true, "201", "2"},
            {true, "301", nullptr},
            // Relay 4 has nobody in the window: on round to relay 1.
            {true, "101", "1"},
            // Down from relay 1: relay 4 is empty, so the last of relay 3.
            {false, "302", "3"},
            {false, "203", nullptr},
            {false, "105", nullptr},
        };
        for (const Step& step : steps) {
            if (step.up)
                w->udRelays_UpClick();
            else
                w->udRelays_DownClick();
            QCOMPARE(compNo(), QLatin1String(step.compNo));
            if (step.relay)
                QCOMPARE(relay(), QLatin1String(step.relay));
        }
    }

    void oneSingleRelay()
    {
        fillShoot(2, 100, false, {"101 - ,0.1,0.1", "105 - ,0.1,0.1"});
        One* w = showForm<One>(kAgg);
        w->cmdNext_Click();
        w->udRelays_UpClick();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("105"));
        w->udRelays_DownClick();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("105"));
    }

    void oneStoresAsTyped()
    {
        fillShoot(3, 100, true, {"101 - ,0.1,,0.3", "102 - "});
        One* w = showForm<One>(kAgg);
        w->grid()->moveFirst();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        w->matchBox(0)->setText(QStringLiteral(".25"));
        w->matchBox(2)->setText(QStringLiteral("250"));
        w->matchBox(3)->clear();
        test::child<QCheckBox>(w, QStringLiteral("chkDQ"))->setChecked(true);
        w->cmdNext_Click();
        QCOMPARE(stored(101, QStringLiteral("Match0")).toDouble(), 0.25);
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 250.0); // no implied decimals here
        QVERIFY(stored(101, QStringLiteral("Match3")).isNull());
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), CalcAggValue({0.1, 250.0}, AggScale{3, 100}));
        w->cmdPrev_Click();
        QCOMPARE(w->matchBox(0)->text(), QStringLiteral("0.250"));
        QCOMPARE(w->matchBox(2)->text(), QStringLiteral("250.000"));
        QCOMPARE(gridColumn(w->grid(), One::matchColumn(0))[0], QStringLiteral("0.250"));
    }

    void oneRefusesANonNumber()
    {
        fillShoot(2, 100, false, {"101 - ,0.1", "102 - "});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->grid()->moveFirst();
        w->matchBox(1)->setText(QStringLiteral("0.2"));
        w->matchBox(2)->setText(QStringLiteral("1..2"));
        w->cmdNext_Click();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        QVERIFY((**m_msgs).anyTitled(QStringLiteral("Invalid Group")));
        QCOMPARE(QApplication::focusWidget(), w->matchBox(2));
        QCOMPARE(w->matchBox(2)->text(), QStringLiteral("1..2"));
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
        // A click in the grid is refused too, and so is closing.
        w->grid()->moveLast();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        QVERIFY(!forms::unload(w));
        QVERIFY(One::instance());
        // Mended, the move goes on.
        w->matchBox(2)->setText(QStringLiteral("."));
        w->cmdNext_Click();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        w->matchBox(2)->setText(QStringLiteral("0.3"));
        w->cmdNext_Click();
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.3);
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.2);
    }

    void oneRefusesImpossibleGroups_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("1e13") << "10000000000000";
        QTest::newRow("-0.187") << "-0.187";
        QTest::newRow("NaN") << "nan";
    }
    void oneRefusesImpossibleGroups()
    {
        QFETCH(QString, typed);
        fillShoot(2, 100, false, {"101 - ,0.1", "102 - "});
        One* w = showForm<One>(kAgg);
        auto compNo = [&] { return test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(); };
        w->grid()->moveFirst();
        w->matchBox(1)->setText(typed);
        w->cmdNext_Click();
        QCOMPARE(compNo(), QStringLiteral("101"));
        QVERIFY((**m_msgs).anyTitled(QStringLiteral("Invalid Group")));
        QCOMPARE(w->matchBox(1)->text(), typed);
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.1);
        QCOMPARE(gridColumn(w->grid(), One::matchColumn(1))[0], QStringLiteral("0.100"));
        w->matchBox(1)->setText(QStringLiteral("0.187"));
        w->cmdNext_Click();
        QCOMPARE(compNo(), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.187);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.187);
        QCOMPARE(gridColumn(w->grid(), One::ColAgg)[0], QStringLiteral("0.1870"));
    }

    void oneStoresOnClose()
    {
        fillShoot(2, 100, false, {"101 - ", "102 - "});
        One* w = showForm<One>(kAgg);
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        w->matchBox(1)->setText(QStringLiteral("0.2"));
        // File > Close Shoot unloads the window by its name.
        QVERIFY(forms::unload(forms::find(QStringLiteral("frmScoring"))));
        QVERIFY(!One::instance());
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.2);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.2);
    }

    void onePrint()
    {
        auto fe = std::make_shared<test::RecordingFrontEnd>();
        report::installReportFrontEnd(fe);
        fillShoot(8, 100, false, {"101 - ,0.3", "102 - ,0.2"});
        One* w = showForm<One>(kAgg);
        w->cmdPrint_Click(); // no preview: the printer choice, cancelled
        QCOMPARE(fe->choices, 1);
        QCOMPARE(w->reportControl().reportFileName, report::reportFilePath(QStringLiteral("8MatchRank.rpt")));
        QCOMPARE(w->reportControl().formula(0), QStringLiteral("SmallGroup = '102   L102, F102   0.200'"));
        QCOMPARE(tableRows(QStringLiteral("MatchRankReport")), 2);
        QVERIFY(!(**m_msgs).anyTitled(QStringLiteral("Report Error")));
    }

    // Preview unticked and a printer that writes a PDF file: both windows
    // print the agg's result there.
    void printToPdf()
    {
        installQtReportFrontEnd();
        const QString pdf = m_folder->file(QStringLiteral("printed.pdf"));
        const DialogHook previous = installDialogHook([&](const DialogRequest& r) -> std::optional<QString> {
            return r.kind == QLatin1String("SelectPrinter") ? std::optional<QString>(pdf) : std::nullopt;
        });
        fillShoot(5, 100, false, {"101 - ,0.3", "102 - ,0.2"});
        Grid* grid = showForm<Grid>(kAgg);
        One* one = showForm<One>(kAgg);
        for (QWidget* w : {static_cast<QWidget*>(grid), static_cast<QWidget*>(one)}) {
            QFile::remove(pdf);
            test::child<QCheckBox>(w, QStringLiteral("chkPreview"))->setChecked(false);
            if (w == grid)
                grid->cmdPrint_Click();
            else
                one->cmdPrint_Click();
            QVERIFY2((**m_msgs).shown.isEmpty(), qPrintable(w->objectName()));
            QVERIFY(QFile::exists(pdf));
            if (test::havePdfToText())
                QVERIFY(test::pdfLayoutText(pdf).contains(QStringLiteral("L102, F102")));
        }
        installDialogHook(previous);
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
    }

    // ------------------------------------------------------------ both

    void bothWindowsKeepBothUsersGroups()
    {
        fillShoot(3, 100, false, {"101 - ", "102 - "});
        Grid::ShowForm(kAgg);
        One::ShowForm(kAgg);
        Grid* grid = Grid::instance();
        One* one = One::instance();
        QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));

        // The grid enters Match1 of 101 and leaves the row.
        QVERIFY(grid->grid()->setCellValue(Grid::matchColumn(1), QStringLiteral("250")));
        grid->grid()->moveNext();
        // The other window, which never saw it, enters Match2 of 101.
        one->matchBox(2)->setText(QStringLiteral("0.35"));
        one->cmdNext_Click();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.25);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.35);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), CalcAggValue({0.25, 0.35}, AggScale{3, 100}));

        // And back: the grid enters Match3 of 101; Match2 stays.
        grid->grid()->moveFirst();
        QVERIFY(grid->grid()->setCellValue(Grid::matchColumn(3), QStringLiteral("150")));
        grid->grid()->moveNext();
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.35);
        QCOMPARE(stored(101, QStringLiteral("Match3")).toDouble(), 0.15);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), CalcAggValue({0.25, 0.35, 0.15}, AggScale{3, 100}));

        // Closing the one-competitor window on 102 writes nothing of 101.
        QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
        one->matchBox(1)->setText(QStringLiteral("0.4"));
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(stored(101, QStringLiteral("Match3")).toDouble(), 0.15);
        QCOMPARE(stored(102, QStringLiteral("Match1")).toDouble(), 0.4);
    }

    // ------------------------------------------------- what is typed is stored

    // Whatever moves the competitor under a focused box, the box's text is
    // selected: a digit typed then replaces the group shown, on the
    // competitor shown, and is never joined to it.
    void oneTypingAfterAMoveReplacesTheGroup_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("shown"); // the competitor then shown, from 102
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 103;
        QTest::newRow("Up") << int(Qt::Key_Up) << 0 << 101;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 0 << 101;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 103;
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << 103;
        // The buttons as their access keys press them: the focus stays.
        QTest::newRow("Next") << int(Qt::Key_N) << int(Qt::AltModifier) << 103;
        QTest::newRow("Previous") << int(Qt::Key_P) << int(Qt::AltModifier) << 101;
    }
    void oneTypingAfterAMoveReplacesTheGroup()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, shown);
        fillShoot(2, 100, false, {"101 - ,0.112,0.2", "102 - ,0.2,0.3", "103 - ,0.15,0.25"});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        w->grid()->setRow(1);
        QLineEdit* box = w->matchBox(1);
        box->setFocus();
        if (modifiers == Qt::AltModifier)
            (key == Qt::Key_N ? w->cmdNext_Click() : w->cmdPrev_Click());
        else
            QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QString::number(shown));
        QCOMPARE(QApplication::focusWidget(), box);
        QCOMPARE(box->selectedText(), box->text());
        QTest::keyClick(box, '9');
        QCOMPARE(box->text(), QStringLiteral("9"));
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(shown, QStringLiteral("Match1")).toDouble(), 9.0);
        QCOMPARE(stored(102, QStringLiteral("Match1")).toDouble(), 0.2);
        QCOMPARE(stored(shown == 101 ? 103 : 101, QStringLiteral("Match1")).toDouble(), shown == 101 ? 0.15 : 0.112);
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    // Page Up and Page Down in an open cell store it and keep the column,
    // also where the page runs past the first or the last row.
    void gridPageKeysInAnOpenCellKeepTheColumn_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to"); // -1: a page down
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << -1;
        QTest::newRow("Page Down past the last row") << int(Qt::Key_PageDown) << 58 << 59;
        QTest::newRow("Page Up past the first row") << int(Qt::Key_PageUp) << 1 << 0;
    }
    void gridPageKeysInAnOpenCellKeepTheColumn()
    {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        QStringList rows;
        for (int i = 1; i <= 60; ++i)
            rows << QStringLiteral("%1 - ").arg(100 + i);
        fillShoot(3, 100, true, rows);
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        QTableView* v = g->view(1);
        v->setFocus();
        if (to < 0)
            to = g->visibleRows();
        g->setRow(from);
        g->setCol(Grid::matchColumn(2));
        typeIntoCell(v, QStringLiteral("117"));
        QTest::keyClick(cellEditor(v), Qt::Key(key));
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), to);
        QCOMPARE(g->col(), Grid::matchColumn(2));
        QCOMPARE(stored(101 + from, QStringLiteral("Match2")).toDouble(), 0.117);
        // The next group typed goes into the same match of the row now current.
        typeIntoCell(v, QStringLiteral("205"));
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(101 + to, QStringLiteral("Match2")).toDouble(), 0.205);
        QVERIFY(stored(101 + to, QStringLiteral("Match0")).isNull());
        QVERIFY(stored(101 + from, QStringLiteral("Match0")).isNull());
    }

    // Shift+Tab from a cell puts the focus in the fixed names part, where the
    // current cell (the warm-up or a match) is not shown: what is typed there,
    // and the keys that empty or open a cell, change nothing, and the next
    // move stores nothing. Back in the groups part, a group goes where it shows.
    void typingInTheNamesPartStoresNothing_data()
    {
        QTest::addColumn<bool>("warmup");
        QTest::newRow("warm-up current") << true;
        QTest::newRow("match current") << false;
    }
    void typingInTheNamesPartStoresNothing()
    {
        QFETCH(bool, warmup);
        fillShoot(3, 100, warmup, {"101 - ,,0.3", "102 - "});
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        QTableView* left = g->view(0);
        QTableView* right = g->view(1);
        const int first = Grid::matchColumn(warmup ? 0 : 1);
        QCOMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->col(), first);
        QTest::keyClick(right, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), left);
        QVERIFY(left->isColumnHidden(g->col()));
        QTest::keyClicks(left, QStringLiteral(".777"));
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_Backspace, Qt::Key_Space, Qt::Key_Delete})
            QTest::keyClick(left, key);
        QVERIFY(!cellEditor(left));
        QVERIFY(!g->dataChanged());
        QTest::keyClick(left, Qt::Key_Down);
        QCOMPARE(g->row(), 1);
        if (warmup)
            QVERIFY(stored(101, QStringLiteral("Match0")).isNull());
        QVERIFY(stored(101, QStringLiteral("Match1")).isNull());
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.3);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.3);
        QCOMPARE(gridColumn(g, first)[0], QString());
        // The decimal point and the digits reach no cell there: a beep each.
        QCOMPARE((**m_msgs).beeps, 4);

        // The Down there left the cell in the fixed part; Tab back to the
        // groups part brings it back to the group of the row shown last.
        QTest::keyClick(left, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->col(), first);
        typeIntoCell(right, QStringLiteral("250"));
        QTest::keyClick(cellEditor(right), Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 0);
        QCOMPARE(stored(102, warmup ? QStringLiteral("Match0") : QStringLiteral("Match1")).toDouble(), 0.25);
        QVERIFY(forms::unload(w));
        QVERIFY(stored(101, QStringLiteral("Match1")).isNull());
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    // Ctrl+Home and Ctrl+End in an open cell take the cell and keep the row
    // and the column, as in a closed cell, where they do nothing.
    void gridCtrlHomeAndEndKeepTheRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home);
        QTest::newRow("Ctrl+End") << int(Qt::Key_End);
    }
    void gridCtrlHomeAndEndKeepTheRow()
    {
        QFETCH(int, key);
        fillShoot(3, 100, true, {"101 - ", "102 - ", "103 - ,0.2", "104 - ", "105 - "});
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        QTableView* v = g->view(1);
        v->setFocus();
        g->setRow(2);
        g->setCol(Grid::matchColumn(2));
        QTest::keyClick(v, Qt::Key(key), Qt::ControlModifier); // a closed cell
        QCOMPARE(g->row(), 2);
        typeIntoCell(v, QStringLiteral("117"));
        QTest::keyClick(cellEditor(v), Qt::Key(key), Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 2);
        QCOMPARE(g->col(), Grid::matchColumn(2));
        QVERIFY(!cellEditor(v));
        QCOMPARE(QApplication::focusWidget(), v);
        QCOMPARE(g->cellText(Grid::matchColumn(2)), QStringLiteral("0.117"));
        QCOMPARE(g->cellText(Grid::ColAgg), QStringLiteral("0.1585"));
        // The next group typed goes into the row the scorer sees.
        QTest::keyClick(v, Qt::Key_Right);
        typeIntoCell(v, QStringLiteral("205"));
        QTest::keyClick(cellEditor(v), Qt::Key_Down);
        QCoreApplication::processEvents();
        QCOMPARE(g->row(), 3);
        QCOMPARE(stored(103, QStringLiteral("Match2")).toDouble(), 0.117);
        QCOMPARE(stored(103, QStringLiteral("Match3")).toDouble(), 0.205);
        for (int n : {101, 105}) {
            QVERIFY(stored(n, QStringLiteral("Match0")).isNull());
            QVERIFY(stored(n, QStringLiteral("Match2")).isNull());
            QVERIFY(stored(n, QStringLiteral("Match3")).isNull());
        }
        QVERIFY(forms::unload(w));
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // Escape in a box the scorer changed puts back what is stored, as Escape
    // in a grid cell does; a second Escape closes the window, which stores
    // nothing of what was typed.
    void oneEscapePutsBackTheBox_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a stored group") << 1 << "7" << "0.200";
        QTest::newRow("an empty box") << 2 << "7" << "";
        QTest::newRow("no group") << 1 << "1..2" << "0.200";
    }
    void oneEscapePutsBackTheBox()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        fillShoot(2, 100, false, {"101 - ,0.25,0.3", "102 - ,0.2"});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
        QLineEdit* e = w->matchBox(box);
        e->setFocus();
        QTest::keyClicks(e, typed);
        QCOMPARE(e->text(), typed);
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(One::instance());
        QCOMPARE(e->text(), shown);
        QCOMPARE(QApplication::focusWidget(), e);
        QCOMPARE(e->selectedText(), shown);
        QTest::keyClick(e, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!One::instance());
        QCOMPARE((**m_msgs).shown.size(), 0);
        QCOMPARE(stored(102, QStringLiteral("Match1")).toDouble(), 0.2);
        QVERIFY(stored(102, QStringLiteral("Match2")).isNull());
        QCOMPARE(stored(102, QStringLiteral("Agg")).toDouble(), 0.2);
    }

    // A stored group outside the rule (an older file, another program) is
    // shown whole and kept as it is; it stops neither a store of the other
    // boxes, nor a move, nor the close.
    void storedGroupOutsideTheRuleNeverBlocks()
    {
        fillShoot(2, 100, false, {"101 - ,1250,0.2", "102 - ,0.1,"});
        One* one = showForm<One>(kAgg);
        one->grid()->moveFirst();
        QLineEdit* box = one->matchBox(1);
        QCOMPARE(box->text(), QStringLiteral("1250.000"));
        QVERIFY(QFontMetrics(box->font()).horizontalAdvance(box->text()) < box->contentsRect().width());
        one->matchBox(2)->setText(QStringLiteral("0.3"));
        one->cmdNext_Click();
        QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 1250.0);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.3);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), CalcAggValue({1250.0, 0.3}, AggScale{2, 100}));
        one->cmdPrev_Click();
        QCOMPARE(box->text(), QStringLiteral("1250.000"));
        QVERIFY(forms::unload(one));

        // The grid too: another cell of the row is stored, the group kept.
        Grid* grid = showForm<Grid>(kAgg);
        DbGrid* g = grid->grid();
        QCOMPARE(g->cellText(Grid::matchColumn(1)), QStringLiteral("1250.000"));
        QVERIFY(g->setCellValue(Grid::matchColumn(2), QStringLiteral("250")));
        g->moveNext();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 1250.0);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.25);
        QVERIFY(forms::unload(grid));
        QCOMPARE((**m_msgs).shown.size(), 0);
        // Typed, a group outside the rule is still refused.
        one = showForm<One>(kAgg);
        one->grid()->moveFirst();
        one->matchBox(1)->setText(QStringLiteral("1250"));
        one->cmdNext_Click();
        QVERIFY((**m_msgs).anyTitled(QStringLiteral("Invalid Group")));
        one->matchBox(1)->setText(QStringLiteral("1250.000"));
        QVERIFY(forms::unload(one));
    }

    // A store the database does not take: one message naming the
    // competitor and the cause, the window shows again what is stored, and
    // it closes.
    void storeRefusedByTheDatabase_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file") << "read-only" << "the database file is read-only";
        QTest::newRow("lock held by another program")
            << "locked" << "another program holds a lock on the database file";
    }
    void storeRefusedByTheDatabase()
    {
        QFETCH(QString, how);
        QFETCH(QString, reason);
        const auto blocked = how == QLatin1String("read-only") ? DatabaseWriteBlock::ReadOnly
                                                                : DatabaseWriteBlock::WriteLock;
        fillShoot(2, 100, false, {"101 - ,0.1", "102 - "});
        auto notStored = [&](int number) {
            return NotStoredText({QStringLiteral("L%1, F%1").arg(number)}, reason);
        };
        auto messagesAre = [&](int count) {
            QCOMPARE((**m_msgs).shown.size(), count);
            for (const auto& m : (**m_msgs).shown)
                QCOMPARE(m.title, QStringLiteral("Groups Not Stored"));
        };
        {
            Grid* grid = showForm<Grid>(kAgg);
            DbGrid* g = grid->grid();
            DatabaseWriteBlock block(blocked);
            QVERIFY(block.ok());
            QVERIFY(g->setCellValue(Grid::matchColumn(1), QStringLiteral("250")));
            QCOMPARE(g->cellText(Grid::ColAgg), QStringLiteral("0.2500"));
            g->moveNext();
            messagesAre(1);
            QCOMPARE((**m_msgs).shown[0].prompt, notStored(101));
            QCOMPARE(gridColumn(g, Grid::matchColumn(1))[0], QStringLiteral("0.100"));
            QCOMPARE(gridColumn(g, Grid::ColAgg)[0], QStringLiteral("0.1000"));
            // Closing with a group typed in the current row: told, and closed.
            QVERIFY(g->setCellValue(Grid::matchColumn(2), QStringLiteral("300")));
            QVERIFY(forms::unload(grid));
            messagesAre(2);
            QCOMPARE((**m_msgs).shown[1].prompt, notStored(102));
        }
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
        QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(), 0.1);
        QVERIFY(stored(102, QStringLiteral("Match2")).isNull());
        (**m_msgs).clear();
        {
            One* one = showForm<One>(kAgg);
            QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
            DatabaseWriteBlock block(blocked);
            QVERIFY(block.ok());
            one->matchBox(1)->setText(QStringLiteral("0.2"));
            one->cmdNext_Click();
            messagesAre(1);
            QCOMPARE((**m_msgs).shown[0].prompt, notStored(102));
            QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
            QCOMPARE(gridColumn(one->grid(), One::matchColumn(1))[1], QString());
            one->cmdPrev_Click();
            QCOMPARE(one->matchBox(1)->text(), QString());
            one->matchBox(1)->setText(QStringLiteral("0.3"));
            QVERIFY(forms::unload(one));
            messagesAre(2);
        }
        QVERIFY(stored(102, QStringLiteral("Match1")).isNull());
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.1);
    }

    // ------------------------------------------- what is typed lands on the screen

    // The wheel scrolls the rows away from the current cell, up or down: a
    // key that opens or empties the cell brings it back on the screen first,
    // and the group typed is stored for the competitor whose line it stands on.
    void gridTypingBringsTheCellBack_data()
    {
        QTest::addColumn<int>("notches");
        QTest::addColumn<int>("key"); // 0: a group typed
        QTest::newRow("wheel up, a group") << 6 << 0;
        QTest::newRow("wheel down, a group") << -6 << 0;
        QTest::newRow("wheel up, F2") << 6 << int(Qt::Key_F2);
        QTest::newRow("wheel down, Delete") << -6 << int(Qt::Key_Delete);
    }
    void gridTypingBringsTheCellBack()
    {
        QFETCH(int, notches);
        QFETCH(int, key);
        fillShoot(5, 100, true, competitorsWithWarmups(64));
        SizedMainWindow main(QSize(1024, 768));
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        DbGrid* g = w->grid();
        QTableView* right = g->view(1);
        for (int i = 0; i < 40; ++i)
            QTest::keyClick(right, Qt::Key_Down);
        QCOMPARE(g->row(), 40);
        QCOMPARE(g->col(), Grid::matchColumn(0));
        QVERIFY(currentCellOnScreen(right));
        turnWheel(right, notches);
        // The rows' rectangles, not only the scroll values: the current row
        // stands nowhere in the viewport.
        QVERIFY(!right->visualRect(right->currentIndex()).intersects(right->viewport()->rect()));
        QVERIFY(!rowOnScreen(g, 40));

        if (key == Qt::Key_Delete) {
            QTest::keyClick(right, Qt::Key_Delete);
            QVERIFY(rowOnScreen(g, 40));
            QCOMPARE(gridColumn(g, Grid::matchColumn(0))[40], QString());
        } else {
            if (key == Qt::Key_F2)
                QTest::keyClick(right, Qt::Key_F2);
            else
                typeIntoCell(right, QStringLiteral("273"));
            // The digits stand typed in a cell on the screen, on the line of
            // competitor 141.
            QLineEdit* editor = cellEditor(right);
            QVERIFY(editor);
            QVERIFY(standsOnScreen(editor, editor->rect()));
            QVERIFY(rowOnScreen(g, 40));
            QCOMPARE(rowOnCurrentLine(g), 40);
            QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
            if (key == 0)
                QCOMPARE(editor->text(), QStringLiteral("273"));
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(g->row(), 41);
        }
        QVERIFY(forms::unload(w));
        if (key == Qt::Key_Delete)
            QVERIFY(stored(141, QStringLiteral("Match0")).isNull());
        else
            QCOMPARE(stored(141, QStringLiteral("Match0")).toDouble(), key == 0 ? 0.273 : 0.111);
        // No other competitor's warm-up changed.
        QCOMPARE(rowsWhere(QStringLiteral("Match0 IS NULL OR Match0 <> 0.111")), key == Qt::Key_F2 ? 0 : 1);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // A main window made shorter than the score window: its client area
    // scrolls to every part of the window (by its scroll bar, and to the
    // Print button that Tab reaches), Page Down moves by the rows the screen
    // shows, and a group typed then is stored for the competitor whose name
    // stands on the line of the cell on the screen.
    void gridInAShorterMainWindow()
    {
        fillShoot(5, 100, true, competitorsWithWarmups(64));
        auto* main = new frmMain;
        main->resize(1024, 768);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(w);
        QMdiArea* area = main->clientArea();
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(frame);
        DbGrid* g = w->grid();
        QTableView* right = g->view(1);
        QTRY_COMPARE(QApplication::focusWidget(), right);
        // The current row near the bottom of what shows, then the main window
        // shorter: the row stays on the screen.
        int lastShown = 0;
        while (rowOnScreen(g, lastShown + 1))
            ++lastShown;
        g->setRow(lastShown);
        main->resize(1024, 520);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!area->viewport()->rect().contains(frame->geometry()));
        QVERIFY(area->verticalScrollBar()->isVisible());
        QVERIFY(rowOnScreen(g, lastShown));
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));

        // Page Down from the first row: by the rows on the screen.
        g->setRow(0);
        int onScreen = 0;
        while (rowOnScreen(g, onScreen))
            ++onScreen;
        QVERIFY(onScreen > 1);
        QVERIFY(onScreen < g->visibleRows() + 1);
        QTest::keyClick(right, Qt::Key_PageDown);
        QCOMPARE(g->row(), onScreen);
        QVERIFY(rowOnScreen(g, g->row()));
        QTest::keyClick(right, Qt::Key_PageDown);
        QVERIFY(rowOnScreen(g, g->row()));
        const int line = rowOnCurrentLine(g);
        QCOMPARE(line, g->row());
        const int number = gridColumn(g, Grid::ColCompNo)[line].toInt();
        typeIntoCell(right, QStringLiteral("274"));
        QVERIFY(standsOnScreen(cellEditor(right), cellEditor(right)->rect()));
        QTest::keyClick(cellEditor(right), Qt::Key_Up);
        QCoreApplication::processEvents();
        QCOMPARE(stored(number, QStringLiteral("Match0")).toDouble(), 0.274);
        QCOMPARE(rowsWhere(QStringLiteral("Match0 <> 0.111")), 1);

        // The Print button, below the cut, is reached by the client area's
        // scroll bar.
        auto* print = test::child<QPushButton>(w, QStringLiteral("cmdPrint"));
        QVERIFY(!standsOnScreen(print, print->rect()));
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        QVERIFY(standsOnScreen(print, print->rect()));
        // And by Tab from the grid, which brings it on the screen.
        area->verticalScrollBar()->setValue(0);
        QCoreApplication::processEvents();
        QVERIFY(!standsOnScreen(print, print->rect()));
        QCOMPARE(QApplication::focusWidget(), right);
        for (int i = 0; i < 6 && QApplication::focusWidget() != print; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), print);
        QVERIFY(standsOnScreen(print, print->rect()));
        right->setFocus();

        // Typing with the current cell scrolled off by the client area brings
        // it back.
        area->verticalScrollBar()->setValue(0);
        g->setRow(g->rowCount() - 1);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
        typeIntoCell(right, QStringLiteral("275"));
        QVERIFY(standsOnScreen(cellEditor(right), cellEditor(right)->rect()));
        QCOMPARE(rowOnCurrentLine(g), g->rowCount() - 1);
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(164, QStringLiteral("Match0")).toDouble(), 0.275);
        QCOMPARE((**m_msgs).beeps, 0);
        delete main;
        setMainWindow(nullptr);
    }

    // Made shorter with the current row near its bottom, a score window
    // keeps that row in view.
    void currentRowStaysInViewAfterAResize_data()
    {
        QTest::addColumn<bool>("one");
        QTest::newRow("grid") << false;
        QTest::newRow("one competitor") << true;
    }
    void currentRowStaysInViewAfterAResize()
    {
        QFETCH(bool, one);
        fillShoot(5, 100, true, competitorsWithWarmups(64));
        SizedMainWindow main(QSize(1024, 900));
        QWidget* w = one ? static_cast<QWidget*>(showForm<One>(kAgg)) : static_cast<QWidget*>(showForm<Grid>(kAgg));
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        resizeChild(w, QSize(0, 700));
        DbGrid* g = w->findChild<DbGrid*>();
        int lastShown = 0;
        while (rowOnScreen(g, lastShown + 1))
            ++lastShown;
        QVERIFY(lastShown > 10);
        g->setRow(lastShown - 1);
        resizeChild(w, QSize(0, 700 - 250));
        QCoreApplication::processEvents();
        QVERIFY(rowOnScreen(g, lastShown - 1));
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        QCOMPARE(g->row(), lastShown - 1);
        QVERIFY(forms::unload(w));
    }

    // ------------------------------------------- what another window stored

    // A group stored in either window shows at once in the other, open on the
    // same agg; a box typed into and not yet stored keeps what was typed, a
    // cell changed and not yet stored stays to be stored, and the window
    // that only shows stores nothing.
    void eachWindowShowsWhatTheOtherStored()
    {
        fillShoot(3, 100, false, {"101 - ,0.208", "102 - ,0.300"});
        Grid::ShowForm(kAgg);
        One::ShowForm(kAgg);
        Grid* grid = Grid::instance();
        One* one = One::instance();
        QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("101"));
        QCOMPARE(one->matchBox(1)->text(), QStringLiteral("0.208"));
        one->matchBox(2)->setText(QStringLiteral("0.35")); // typed, not stored

        // The grid stores Match1 and Match2 of 101.
        grid->grid()->setRow(0);
        QVERIFY(grid->grid()->setCellValue(Grid::matchColumn(1), QStringLiteral("199")));
        QVERIFY(grid->grid()->setCellValue(Grid::matchColumn(2), QStringLiteral("150")));
        grid->grid()->moveNext();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.199);
        QCOMPARE(one->matchBox(1)->text(), QStringLiteral("0.199"));
        QCOMPARE(one->matchBox(2)->text(), QStringLiteral("0.35"));
        QCOMPARE(gridColumn(one->grid(), One::matchColumn(1))[0], QStringLiteral("0.199"));
        QCOMPARE(gridColumn(one->grid(), One::matchColumn(2))[0], QStringLiteral("0.150"));

        // The one-competitor window stores what was typed: the grid shows it.
        grid->grid()->setRow(1);
        QVERIFY(grid->grid()->setCellValue(Grid::matchColumn(2), QStringLiteral("111"))); // 102, not stored
        one->cmdNext_Click();
        QCOMPARE(stored(101, QStringLiteral("Match1")).toDouble(), 0.199);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.35);
        QCOMPARE(gridColumn(grid->grid(), Grid::matchColumn(2))[0], QStringLiteral("0.350"));
        QCOMPARE(gridColumn(grid->grid(), Grid::ColAgg)[0],
                 FormattedText(CalcAggValue({0.199, 0.35}, AggScale{3, 100}), QStringLiteral("0.0000")));

        // On 102 the one-competitor window stores Match3 while the grid holds
        // its Match2 unstored: the grid shows both, and stores its own.
        QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
        one->matchBox(3)->setText(QStringLiteral("0.4"));
        one->cmdPrev_Click();
        QCOMPARE(stored(102, QStringLiteral("Match3")).toDouble(), 0.4);
        QVERIFY(stored(102, QStringLiteral("Match2")).isNull());
        QCOMPARE(gridColumn(grid->grid(), Grid::matchColumn(3))[1], QStringLiteral("0.400"));
        QCOMPARE(gridColumn(grid->grid(), Grid::matchColumn(2))[1], QStringLiteral("0.111"));
        grid->grid()->moveFirst();
        QCOMPARE(stored(102, QStringLiteral("Match2")).toDouble(), 0.111);
        QCOMPARE(stored(102, QStringLiteral("Match3")).toDouble(), 0.4);
        QCOMPARE(stored(102, QStringLiteral("Agg")).toDouble(), CalcAggValue({0.3, 0.111, 0.4}, AggScale{3, 100}));
        // The one-competitor window, back on 101, shows what the grid stored.
        QCOMPARE(one->matchBox(2)->text(), QStringLiteral("0.350"));
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.35);
        QCOMPARE(stored(102, QStringLiteral("Match2")).toDouble(), 0.111);
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    // ------------------------------------------- what one window stored stays stored

    // A disqualification ticked in the registration window's agg details
    // shows at once in both score windows open on the agg, and stays stored
    // when the grid then stores a group of the competitor and the
    // one-competitor window moves on: he stays out of the results.
    void aggDetailsDisqualificationStaysStored()
    {
        fillShoot(3, 100, false, {"101 - ,0.2", "102 - ,0.3"});
        MainWindowScope main(QSize(1600, 1200));
        One* one = showForm<One>(kAgg);
        Grid* grid = showForm<Grid>(kAgg);
        auto* chkDQ = test::child<QCheckBox>(one, QStringLiteral("chkDQ"));
        QCOMPARE(shownCompNo(one), QStringLiteral("101"));
        QVERIFY(!chkDQ->isChecked());
        QVERIFY(!gridShowsDQ(grid, 0));

        // The agg details of 101 (the first in the list) tick DQ; a click
        // on the next shooter stores it.
        auto* reg = showForm<frmRegistration>(kShoot);
        QVERIFY(reg);
        DbGrid* list = reg->registrationGrid();
        DbGrid* details = reg->matchesGrid();
        QCOMPARE(list->row(), 0);
        QCOMPARE(details->rowCount(), 1);
        QVERIFY(details->setCellValue(details->columnIndex(QStringLiteral("DQ")), true));
        list->setRow(1);
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QVERIFY(chkDQ->isChecked());
        QVERIFY(gridShowsDQ(grid, 0));

        // The grid stores a group of 101: the one-competitor window shows it
        // and keeps the tick.
        storeInGrid(grid, 0, 2, QStringLiteral("150"));
        QCOMPARE(grid->grid()->row(), 1);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QCOMPARE(one->matchBox(2)->text(), QStringLiteral("0.150"));
        QVERIFY(chkDQ->isChecked());
        QVERIFY(gridShowsDQ(grid, 0));

        // Next in the one-competitor window writes nothing of 101.
        QVERIFY(activateChild(one));
        QTest::mouseClick(test::child<QPushButton>(one, QStringLiteral("cmdNext")), Qt::LeftButton);
        QCOMPARE(shownCompNo(one), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        QVERIFY(forms::unload(reg));
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QVERIFY(PrepAggReport(kAgg));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport")).toInt(), 1);
        QCOMPARE(db::scalar(QStringLiteral("SELECT CompetitorNumber FROM MatchRankReport")).toInt(), 102);
        QCOMPARE((**m_msgs).shown.size(), 0);
    }

    // What the scorer changed in one window and has not stored stays as it
    // stands when the other window stores another group of the same
    // competitor, while the rest shows that store at once; it is stored when
    // he moves on, next to the other window's group.
    void ownChangeSurvivesTheOtherWindowsStore_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("typed box") << QStringLiteral("typed box");
        QTest::newRow("ticked box") << QStringLiteral("ticked box");
        QTest::newRow("unticked box") << QStringLiteral("unticked box");
        QTest::newRow("open cell") << QStringLiteral("open cell");
    }
    void ownChangeSurvivesTheOtherWindowsStore()
    {
        QFETCH(QString, change);
        const bool unticked = change == QLatin1String("unticked box");
        fillShoot(3, 100, false, {unticked ? "101 D ,0.2" : "101 - ,0.2", "102 - ,0.3"});
        MainWindowScope main(QSize(1600, 1200));
        SetActiveShoot(kShoot);
        QVERIFY(main->menuItem(QStringLiteral("mnuFileCloseShoot"))->isEnabled());
        One* one = showForm<One>(kAgg);
        Grid* grid = showForm<Grid>(kAgg);
        QVERIFY(activateChild(one));
        one->grid()->setRow(0);
        QCOMPARE(shownCompNo(one), QStringLiteral("101"));
        auto* chkDQ = test::child<QCheckBox>(one, QStringLiteral("chkDQ"));
        QCOMPARE(chkDQ->isChecked(), unticked);

        if (change == QLatin1String("open cell")) {
            // The one-competitor window holds Match2 typed; the scorer goes
            // on in the grid, 101's Match3 open with his digits, and File >
            // Close Shoot closes the one-competitor window, which stores.
            one->matchBox(2)->setFocus();
            QTest::keyClicks(one->matchBox(2), QStringLiteral(".15"));
            typeIntoGrid(grid, 0, 3, QStringLiteral("350"));
            main->menuItem(QStringLiteral("mnuFileCloseShoot"))->trigger();
            QCoreApplication::processEvents();
            QVERIFY(!One::instance());
            QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
            QVERIFY(stored(101, QStringLiteral("Match3")).isNull());
            QLineEdit* editor = cellEditor(grid->grid()->view(1));
            QVERIFY(editor);
            QCOMPARE(editor->text(), QStringLiteral("350"));
            QCOMPARE(gridColumn(grid->grid(), Grid::matchColumn(2))[0], QStringLiteral("0.150"));
            // Enter stores his cell.
            QTest::keyClick(editor, Qt::Key_Return);
            QCoreApplication::processEvents();
            QCOMPARE(stored(101, QStringLiteral("Match3")).toDouble(), 0.35);
            QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
            QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(),
                     CalcAggValue({0.2, 0.15, 0.35}, AggScale{3, 100}));
            QVERIFY(forms::unload(grid));
            QCOMPARE((**m_msgs).shown.size(), 0);
            return;
        }

        if (change == QLatin1String("typed box")) {
            one->matchBox(3)->setFocus();
            QTest::keyClicks(one->matchBox(3), QStringLiteral(".35"));
        } else {
            QTest::mouseClick(chkDQ, Qt::LeftButton);
            QCOMPARE(chkDQ->isChecked(), !unticked);
        }
        // The grid stores Match2 of 101: the one-competitor window shows it
        // at once and keeps the scorer's change.
        storeInGrid(grid, 0, 2, QStringLiteral("150"));
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        QCOMPARE(one->matchBox(2)->text(), QStringLiteral("0.150"));
        QCOMPARE(one->matchBox(3)->text(), change == QLatin1String("typed box") ? QStringLiteral(".35") : QString());
        QCOMPARE(chkDQ->isChecked(), change == QLatin1String("ticked box"));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), unticked ? 1 : 0);
        QCOMPARE(gridShowsDQ(grid, 0), unticked);

        // Next stores it, next to the grid's group.
        QVERIFY(activateChild(one));
        QTest::mouseClick(test::child<QPushButton>(one, QStringLiteral("cmdNext")), Qt::LeftButton);
        QCOMPARE(shownCompNo(one), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        if (change == QLatin1String("typed box")) {
            QCOMPARE(stored(101, QStringLiteral("Match3")).toDouble(), 0.35);
            QCOMPARE(stored(101, QStringLiteral("Agg")).toDouble(),
                     CalcAggValue({0.2, 0.15, 0.35}, AggScale{3, 100}));
        }
        const int dq = change == QLatin1String("ticked box") ? 1 : 0;
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), dq);
        QCOMPARE(gridShowsDQ(grid, 0), dq == 1);
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), dq);
        QCOMPARE((**m_msgs).shown.size(), 0);
        CloseActiveShoot();
    }

    // The one-competitor window's boxes show the start of their texts: a
    // name longer than its box shows its first characters.
    void oneNameBoxShowsTheStart()
    {
        fillShoot(5, 100, false, {"101 - ", "102 - "});
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'Scheidt-Großkopf', FirstName = 'Evangelína "
                                "Rosalind Maximilianes' WHERE gShooterKey = ?"),
                 {shooterKey(101)});
        One* w = showForm<One>(kAgg);
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        auto* name = test::child<QLineEdit>(w, QStringLiteral("txtShooterName"));
        for (int pass = 0; pass < 2; ++pass) {
            QCOMPARE(name->text(), QStringLiteral("Scheidt-Großkopf, Evangelína Rosalind Maximilianes"));
            QCOMPARE(name->text().size(), 50);
            QVERIFY(QFontMetrics(name->font()).horizontalAdvance(name->text()) > name->width());
            // The text is not scrolled: its start stands at the box's left.
            QCOMPARE(name->cursorPosition(), 0);
            QVERIFY(name->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < name->width() / 10);
            // To the next competitor and back.
            w->cmdNext_Click();
            QCOMPARE(test::child<QLineEdit>(w, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
            w->cmdPrev_Click();
        }
        QVERIFY(forms::unload(w));
    }

    // ------------------------------------------- after a replacing import

    // An import that replaces the shoot keeps each score window on its
    // competitor and column where he is still in the agg; a window on a
    // competitor the file does not have goes to the first row.
    void replacingImportKeepsThePlace_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("competitor still in the agg") << true;
        QTest::newRow("competitor gone") << false;
    }
    void replacingImportKeepsThePlace()
    {
        QFETCH(bool, kept);
        fillShoot(5, 100, false, {"101 - ,0.3,0.3", "102 - ,0.2", "103 - "});
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("spring.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(path, kShoot, error), qPrintable(error));
        if (!kept)
            addShooter(QStringLiteral("104 - ,0.1,0.1,0.1"));
        const int row = kept ? 1 : 3;
        Grid::ShowForm(kAgg);
        One::ShowForm(kAgg);
        Grid* grid = Grid::instance();
        One* one = One::instance();
        grid->grid()->setRow(row);
        grid->grid()->setCol(Grid::matchColumn(3));
        one->grid()->setRow(row);
        one->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(one));
        one->matchBox(4)->setFocus();
        QCOMPARE(one->currentBox(), 4);

        Entries e;
        fillExchangeEntries(e);
        (**m_msgs).answer(true); // replace the shoot
        QVERIFY(e.bImportShoot(path, error));
        QCOMPARE(Grid::instance(), grid);
        QCOMPARE(One::instance(), one);
        QCOMPARE(grid->grid()->rowCount(), 3);
        if (kept) {
            QCOMPARE(grid->grid()->row(), 1);
            QCOMPARE(grid->grid()->col(), Grid::matchColumn(3));
            QCOMPARE(one->grid()->row(), 1);
            QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
            // The box it was in has the focus again (the window's, while the
            // import's boxes are gone).
            QCOMPARE(one->focusWidget(), one->matchBox(4));
        } else {
            QCOMPARE(grid->grid()->row(), 0);
            QCOMPARE(grid->grid()->col(), Grid::matchColumn(1));
            QVERIFY(one->grid()->row() >= 0);
        }
        // What is typed next goes where the window stands.
        QVERIFY(grid->grid()->setCellValue(grid->grid()->col(), QStringLiteral("250")));
        QVERIFY(forms::unload(grid));
        QVERIFY(forms::unload(one));
        QCOMPARE(stored(kept ? 102 : 101, QStringLiteral("Match%1").arg(kept ? 3 : 1)).toDouble(), 0.25);
    }

    // ------------------------------------------- the focus on the screen and where it was

    // Both windows open in a large main window, the one-competitor window
    // below the grid window and active; the main window then made shorter,
    // and the client area scrolled back so that only the grid window shows.
    // The digits typed stand in the box on the screen while they are typed,
    // beside the competitor's name and number, and the group is stored for
    // that competitor.
    void oneTypesOnlyWhereTheBoxShows_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::newRow("as the main window was made shorter") << false;
        QTest::newRow("after the client area's scroll bar") << true;
    }
    void oneTypesOnlyWhereTheBoxShows()
    {
        QFETCH(bool, scrolled);
        fillShoot(5, 100, true, competitorsWithWarmups(66));
        db::exec(QStringLiteral("UPDATE Matches SET Match0 = NULL WHERE CompetitorNumber = 140"));
        MainWindowScope main(QSize(1600, 1200));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        Grid* grid = nullptr;
        One* one = nullptr;
        QVERIFY(openOneBelowTheGrid(grid, one));
        auto* number = test::child<QLineEdit>(one, QStringLiteral("txtCompNo"));
        auto* name = test::child<QLineEdit>(one, QStringLiteral("txtShooterName"));
        QCOMPARE(number->text(), QStringLiteral("140"));
        QLineEdit* box = one->matchBox(0);
        QCOMPARE(QApplication::focusWidget(), box);
        main->resize(1024, 520);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QMdiArea* area = main->clientArea();
        QVERIFY(area->verticalScrollBar()->maximum() > 0);
        // The client area follows the box with the focus as it gets shorter;
        // the scroll bar then takes it back to the grid window.
        QVERIFY(standsOnScreen(box, box->rect()));
        if (scrolled) {
            area->verticalScrollBar()->setValue(0);
            QCoreApplication::processEvents();
            QVERIFY(!standsOnScreen(box, box->rect()));
            QVERIFY(standsOnScreen(grid, QRect(0, 0, grid->width(), 10)));
        }

        for (const QChar c : QStringLiteral(".397")) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QCOMPARE(QApplication::focusWidget(), box);
            QVERIFY(standsOnScreen(box, box->rect()));
            QVERIFY(standsOnScreen(number, number->rect()));
            QVERIFY(standsOnScreen(name, QRect(0, 0, 40, name->height())));
        }
        QCOMPARE(box->text(), QStringLiteral(".397"));
        QCOMPARE(number->text(), QStringLiteral("140"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(stored(140, QStringLiteral("Match0")).toDouble(), 0.397);
        QCOMPARE(rowsWhere(QStringLiteral("Match0 IS NULL OR Match0 <> 0.111")), 1);
        QCOMPARE((**m_msgs).beeps, 0);
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
    }

    // An import that replaces the shoot leaves the window the scorer worked
    // in active, with the focus in his box or cell, whichever window opened
    // first; what he types next is stored there.
    void replacingImportKeepsTheActiveWindow_data()
    {
        QTest::addColumn<bool>("inOne");
        QTest::addColumn<bool>("oneFirst");
        QTest::newRow("one-competitor window, opened first") << true << true;
        QTest::newRow("one-competitor window, opened last") << true << false;
        QTest::newRow("grid window, opened first") << false << false;
        QTest::newRow("grid window, opened last") << false << true;
    }
    void replacingImportKeepsTheActiveWindow()
    {
        QFETCH(bool, inOne);
        QFETCH(bool, oneFirst);
        fillShoot(5, 100, false, {"101 - ,0.3,0.3", "102 - ,0.2", "103 - "});
        QTemporaryDir files;
        const QString path = files.filePath(QStringLiteral("spring.vnl"));
        QString error;
        QVERIFY2(exchange::bExportShoot(path, kShoot, error), qPrintable(error));
        MainWindowScope main(QSize(1600, 1200));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        if (oneFirst)
            One::ShowForm(kAgg);
        Grid::ShowForm(kAgg);
        if (!oneFirst)
            One::ShowForm(kAgg);
        Grid* grid = Grid::instance();
        One* one = One::instance();
        DbGrid* g = grid->grid();
        QTableView* right = g->view(1);
        QWidget* active = inOne ? static_cast<QWidget*>(one) : static_cast<QWidget*>(grid);
        QVERIFY(activateChild(active));
        if (inOne) {
            one->grid()->setRow(1);
            one->matchBox(4)->setFocus();
        } else {
            g->setRow(1);
            g->setCol(Grid::matchColumn(3));
            right->setFocus();
        }
        QWidget* focus = inOne ? static_cast<QWidget*>(one->matchBox(4)) : static_cast<QWidget*>(right);
        QCOMPARE(QApplication::focusWidget(), focus);

        Entries e;
        fillExchangeEntries(e);
        (**m_msgs).answer(true); // replace the shoot
        QVERIFY(e.bImportShoot(path, error));
        QCoreApplication::processEvents();
        QCOMPARE(Grid::instance(), grid);
        QCOMPARE(One::instance(), one);
        QCOMPARE(main->clientArea()->activeSubWindow(), frameOf(active));
        QCOMPARE(QApplication::focusWidget(), focus);
        if (inOne) {
            QCOMPARE(test::child<QLineEdit>(one, QStringLiteral("txtCompNo"))->text(), QStringLiteral("102"));
            QTest::keyClicks(focus, QStringLiteral(".25"));
            QTest::keyClick(focus, Qt::Key_Return);
        } else {
            QCOMPARE(g->row(), 1);
            QCOMPARE(g->col(), Grid::matchColumn(3));
            typeIntoCell(right, QStringLiteral("250"));
            QTest::keyClick(cellEditor(right), Qt::Key_Return);
        }
        QCoreApplication::processEvents();
        QVERIFY(forms::unload(grid));
        QVERIFY(forms::unload(one));
        QCOMPARE(stored(102, QStringLiteral("Match%1").arg(inOne ? 4 : 3)).toDouble(), 0.25);
        QCOMPARE(rowsWhere(QStringLiteral("Match3 IS NOT NULL OR Match4 IS NOT NULL")), 1);
    }

    // An open cell loses the focus to the other window; the grid window,
    // activated again as by its title bar, has the focus back in the groups
    // on its current cell, and what is typed goes there.
    void reactivatedGridHasTheFocusOnItsCell()
    {
        fillShoot(5, 100, false, {"101 - ", "102 - ", "103 - "});
        MainWindowScope main(QSize(1600, 1200));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        Grid* grid = nullptr;
        One* one = nullptr;
        QVERIFY(openOneBelowTheGrid(grid, one));
        DbGrid* g = grid->grid();
        QTableView* right = g->view(1);
        QVERIFY(activateChild(grid));
        QCOMPARE(QApplication::focusWidget(), right);
        g->setRow(1);
        g->setCol(Grid::matchColumn(2));
        typeIntoCell(right, QStringLiteral("21"));
        QVERIFY(activateChild(one));
        QVERIFY(one->isAncestorOf(QApplication::focusWidget()));
        QCoreApplication::processEvents();
        QCOMPARE(stored(102, QStringLiteral("Match2")).toDouble(), 0.021);

        QVERIFY(activateChild(grid));
        QCOMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->row(), 1);
        QCOMPARE(g->col(), Grid::matchColumn(2));
        typeIntoCell(right, QStringLiteral("222"));
        QTest::keyClick(cellEditor(right), Qt::Key_Return);
        QCOMPARE(stored(102, QStringLiteral("Match2")).toDouble(), 0.222);
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(rowsWhere(QStringLiteral("Match2 IS NOT NULL")), 1);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // A score window maximised and restored keeps the focus where it was.
    void restoredWindowKeepsItsFocus_data()
    {
        QTest::addColumn<bool>("one");
        QTest::newRow("grid") << false;
        QTest::newRow("one competitor") << true;
    }
    void restoredWindowKeepsItsFocus()
    {
        QFETCH(bool, one);
        fillShoot(5, 100, false, {"101 - ", "102 - ", "103 - "});
        MainWindowScope main(QSize(1024, 768));
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        QWidget* w = one ? static_cast<QWidget*>(showForm<One>(kAgg)) : static_cast<QWidget*>(showForm<Grid>(kAgg));
        QVERIFY(activateChild(w));
        DbGrid* g = w->findChild<DbGrid*>();
        QWidget* focus = nullptr;
        if (one) {
            focus = static_cast<One*>(w)->matchBox(3);
        } else {
            g->setCol(Grid::matchColumn(3));
            focus = g->view(1);
        }
        focus->setFocus();
        QCOMPARE(QApplication::focusWidget(), focus);
        QMdiSubWindow* frame = frameOf(w);
        frame->showMaximized();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), focus);
        frame->showNormal();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), focus);
        if (!one)
            QCOMPARE(g->col(), Grid::matchColumn(3));
        QVERIFY(forms::unload(w));
    }

private:
    void fillEach() override
    {
        // Scoring prints no Qt warning, such as a cell editor committed
        // through a view that does not own it (the offscreen platform's own
        // notices aside).
        QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!This plugin does not support)")));
    }
    void fillClass() override
    {
        for (const char* f : {"5MatchRank.rpt", "5MatchRankByCompNo.rpt", "8MatchRank.rpt", "8MatchRankByCompNo.rpt"})
            QVERIFY(QFile::copy(reportsFolder() + QLatin1Char('/') + QLatin1String(f),
                                m_folder->file(QLatin1String(f))));
    }
    void closeEach() override
    {
        QVERIFY(!Grid::instance());
        QVERIFY(!One::instance());
        report::installReportFrontEnd(nullptr);
    }
};

QTEST_MAIN(TestScoringWindows)
#include "tst_scoringwindows.moc"
