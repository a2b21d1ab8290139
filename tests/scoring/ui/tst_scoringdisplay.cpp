// The score windows on a real display server with a window manager: the
// program starts Xvfb and openbox itself, runs on the xcb platform, and the
// keys, clicks and the mouse wheel come through the X server (xdotool), as a
// scorer's do. The rows of both parts stay on one line and every group typed
// is stored for the competitor on the line of the current cell, in a cell on
// the screen; in a main window cut short, what is typed and what Tab reaches
// stands on the screen, and a window activated again has its focus back.
#include "../scoringfixture.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "registration/ui/registrationwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"
#include "shell/ui/mainwindow.h"
#include "splitgridchecks.h"
#include "uitestsupport.h"
#include "xsession.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

using Grid = frmScoring2;
using One = frmScoring;

XSession* session = nullptr;

QVariant stored(int number, const QString& column)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?").arg(column),
                      {kAgg, shooterKey(number)});
}

// Competitors 101 on, as many as asked, each with the groups given.
QStringList numbered(int count, const QString& groups)
{
    QStringList rows;
    for (int i = 1; i <= count; ++i)
        rows << QStringLiteral("%1 - %2").arg(100 + i).arg(groups);
    return rows;
}

// xdotool with the arguments, on our display; true when it ran.
bool xdotool(const QStringList& args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}


// The rectangle of w stands whole on the screen: inside w and inside every
// widget w stands in, up to its window.
bool onScreen(const QWidget* w)
{
    if (!w->isVisible())
        return false;
    QRect r = w->rect();
    for (const QWidget* p = w; p && !p->isWindow(); p = p->parentWidget()) {
        r.translate(p->pos());
        if (!p->parentWidget()->rect().contains(r))
            return false;
    }
    return true;
}

// A click through the X server on the middle of a child window's title bar,
// once the screen shows it where it stands and no click before makes it a
// double click (which would maximise the window).
bool clickTitleBar(const QMdiSubWindow* frame)
{
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    const QPoint at = frame->mapToGlobal(QPoint(frame->width() / 2, title / 2));
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                    QStringLiteral("click"), QStringLiteral("1")});
}
} // namespace

class TestScoringDisplay : public WindowTest {
    Q_OBJECT

    // The competitor on the line of the current cell, after the grid was
    // checked to hold both parts in line.
    int competitorOnCurrentLine(DbGrid* g)
    {
        const int line = rowOnCurrentLine(g);
        if (line < 0 || line != g->row())
            return -1;
        return columnTexts(g->view(0)->model(), Grid::ColCompNo)[line].toInt();
    }

    // The screen as it stands, into the folder VORLANE_SCREENSHOTS names.
    static void shoot(const QString& name)
    {
        const QString dir = qEnvironmentVariable("VORLANE_SCREENSHOTS");
        if (dir.isEmpty())
            return;
        QTest::qWait(200);
        QProcess::execute(QStringLiteral("import"),
                          {QStringLiteral("-window"), QStringLiteral("root"), QDir(dir).filePath(name)});
    }

private slots:
    void gridUnderAWindowManager()
    {
        if (!session)
            QSKIP("Xvfb could not start here");
        QVERIFY2(session->managerRuns(), "openbox did not start");
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        fillShoot(8, 100, true, numbered(42, QString()));
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'Vandenberg-Delacroix', "
                                "FirstName = 'Jean-Christophe Maximilian' WHERE gShooterKey = ?"),
                 {shooterKey(101)});
        // A main window small enough that the groups part scrolls sideways.
        SizedMainWindow main(QSize(820, 640));
        main.window()->move(0, 0);
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(main.window()));
        DbGrid* g = w->grid();
        QTableView* right = g->view(1);
        const int n = g->rowCount();
        QTRY_COMPARE(QApplication::focusWidget(), right);
        // As narrow as it goes: the groups part scrolls sideways.
        auto* frame = w->parentWidget();
        frame->resize(frame->width() - w->width() + w->minimumWidth(), frame->height());
        shoot(QStringLiteral("scoring-grid-xcb-open.png"));
        QTRY_VERIFY(right->horizontalScrollBar()->isVisible());
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));

        // Page Down and Down, then a group and Up: stored for the competitor
        // whose name stood on the line.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Next")}));
        QTRY_VERIFY(g->row() > 0);
        const int page = g->row();
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        QTRY_COMPARE(g->row(), page + 1);
        QTest::qWait(100);
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        int number = competitorOnCurrentLine(g);
        QVERIFY(number > 100);
        QCOMPARE(g->col(), Grid::matchColumn(0));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("266")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Up")}));
        QTRY_COMPARE(stored(number, QStringLiteral("Match0")).toDouble(), 0.266);
        QTRY_COMPARE(g->row(), page);

        // End (the last match, the groups part scrolls sideways) and the
        // wheel over the groups.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("End")}));
        QTRY_COMPARE(g->col(), Grid::matchColumn(8));
        const QPoint over = right->viewport()->mapToGlobal(right->viewport()->rect().center());
        const int before = right->verticalScrollBar()->value();
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y()),
                         QStringLiteral("click"), QStringLiteral("5")}));
        QTRY_VERIFY(right->verticalScrollBar()->value() > before);
        QTest::qWait(100);
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));

        // Shift+Tab to the names, Home there, Tab back: a group of the row is
        // current again, and the group typed goes into it.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")}));
        QTRY_COMPARE(QApplication::focusWidget(), g->view(0));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Home"), QStringLiteral("Tab")}));
        QTRY_COMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->col(), Grid::matchColumn(8));
        number = competitorOnCurrentLine(g);
        QCOMPARE(number, 101 + page);
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("450")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE(stored(number, QStringLiteral("Match8")).toDouble(), 0.45);

        // Ctrl+End, then Down to the last row: the last row shows whole in
        // both parts, on one line, and takes its group.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+End")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("--repeat"), QString::number(n), QStringLiteral("Down")}));
        QTRY_COMPARE(g->row(), n - 1);
        QTest::qWait(100);
        QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
        QVERIFY(lastRowShowsWhole(g));
        QCOMPARE(competitorOnCurrentLine(g), 100 + n);
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("187")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_VERIFY(right->indexWidget(right->currentIndex()) == nullptr);
        QTest::qWait(100);

        shoot(QStringLiteral("scoring-grid-xcb.png"));
        QVERIFY(forms::unload(w));
        QCOMPARE(stored(100 + n, QStringLiteral("Match8")).toDouble(), 0.187);
        // Nothing else was stored, and nothing was refused.
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Matches WHERE gAggKey = ? AND (Match0 IS NOT NULL "
                                           "OR Match1 IS NOT NULL OR Match8 IS NOT NULL)"),
                            {kAgg})
                     .toInt(),
                 3);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // The wheel, up and then down, scrolls the rows away from the current
    // cell: the group typed then stands in a cell on the screen while its
    // digits are typed (the grid scrolled back to it) and is stored for the
    // competitor on that line.
    void typingAfterTheWheelLandsOnTheScreen()
    {
        if (!session)
            QSKIP("Xvfb could not start here");
        QVERIFY2(session->managerRuns(), "openbox did not start");
        fillShoot(5, 100, true, numbered(64, QStringLiteral("0.111")));
        SizedMainWindow main(QSize(1024, 768));
        main.window()->move(0, 0);
        Grid* w = showForm<Grid>(kAgg);
        QVERIFY(w);
        QVERIFY(QTest::qWaitForWindowActive(main.window()));
        DbGrid* g = w->grid();
        QTableView* right = g->view(1);
        QTRY_COMPARE(QApplication::focusWidget(), right);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"),
                         QStringLiteral("--repeat"), QStringLiteral("40"), QStringLiteral("Down")}));
        QTRY_COMPARE(g->row(), 40);
        // The cell's rectangle against the viewport's, not the scroll values.
        const auto cellShows = [right] {
            return right->viewport()->rect().contains(right->visualRect(right->currentIndex()));
        };
        const QPoint over = right->viewport()->mapToGlobal(right->viewport()->rect().center());
        int expectedRow = 40;
        for (const char* button : {"4", "5"}) { // up, then down
            QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(over.x()), QString::number(over.y())}));
            for (int i = 0; i < 6; ++i)
                QVERIFY(xdotool({QStringLiteral("click"), QLatin1String(button)}));
            QTRY_VERIFY(!right->visualRect(right->currentIndex()).intersects(right->viewport()->rect()));
            QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("273")}));
            QTRY_VERIFY(right->indexWidget(right->currentIndex()) != nullptr);
            QTRY_VERIFY(cellShows());
            QTest::qWait(100);
            QVERIFY2(misalignment(g).isEmpty(), qPrintable(misalignment(g)));
            const int number = competitorOnCurrentLine(g);
            QCOMPARE(number, 101 + expectedRow);
            shoot(QStringLiteral("scoring-grid-xcb-wheel-%1.png").arg(QLatin1String(button)));
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
            QTRY_COMPARE(stored(number, QStringLiteral("Match0")).toDouble(), 0.273);
            ++expectedRow;
            QTRY_COMPARE(g->row(), expectedRow);
        }
        QVERIFY(forms::unload(w));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Matches WHERE gAggKey = ? AND Match0 <> 0.111"),
                            {kAgg})
                     .toInt(),
                 2);
        QCOMPARE((**m_msgs).beeps, 0);
    }

    // In the program's main window, with both score windows open on the
    // agg: the registration window's agg details disqualify 101; the grid
    // stores a group of his from the keyboard, and the one-competitor
    // window, which shows the tick at once, moves on with Alt+N: the
    // disqualification stays stored.
    void disqualificationStaysStored()
    {
        if (!session)
            QSKIP("Xvfb could not start here");
        QVERIFY2(session->managerRuns(), "openbox did not start");
        fillShoot(3, 100, false, {"101 - ,0.2", "102 - ,0.3"});
        auto main = std::make_unique<frmMain>();
        main->resize(1200, 1000);
        main->move(0, 0);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main.get()));
        const auto activate = [](QWidget* w) {
            auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            frame->mdiArea()->setActiveSubWindow(frame);
        };
        frmScoring::ShowForm(kAgg);
        frmScoring* one = frmScoring::instance();
        Grid* grid = showForm<Grid>(kAgg);
        auto* chkDQ = one->findChild<QCheckBox*>(QStringLiteral("chkDQ"));
        auto* compNo = one->findChild<QLineEdit*>(QStringLiteral("txtCompNo"));
        QCOMPARE(compNo->text(), QStringLiteral("101"));

        frmRegistration::ShowForm(kShoot);
        frmRegistration* reg = frmRegistration::instance();
        DbGrid* list = reg->registrationGrid();
        QTRY_VERIFY(QApplication::focusWidget() == list || list->isAncestorOf(QApplication::focusWidget()));
        DbGrid* details = reg->matchesGrid();
        QVERIFY(details->setCellValue(details->columnIndex(QStringLiteral("DQ")), true));
        // Down to the next shooter stores 101's row.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down")}));
        QTRY_COMPARE(list->row(), 1);
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QVERIFY(chkDQ->isChecked());

        activate(grid);
        DbGrid* g = grid->grid();
        QTRY_COMPARE(QApplication::focusWidget(), g->view(1));
        g->setRow(0);
        g->setCol(Grid::matchColumn(2));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("150")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        QCOMPARE(one->matchBox(2)->text(), QStringLiteral("0.150"));
        QVERIFY(chkDQ->isChecked());
        shoot(QStringLiteral("scoring-dq-kept-xcb.png"));

        activate(one);
        QTRY_VERIFY(one->isAncestorOf(QApplication::focusWidget()));
        shoot(QStringLiteral("scoring-dq-kept-one-xcb.png"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("alt+n")}));
        QTRY_COMPARE(compNo->text(), QStringLiteral("102"));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QVERIFY(forms::unload(reg));
        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(stored(101, QStringLiteral("DQ")).toInt(), 1);
        QCOMPARE(stored(101, QStringLiteral("Match2")).toDouble(), 0.15);
        main.reset();
        setMainWindow(nullptr);
    }

    // The real main window, both score windows in it, the one-competitor
    // window below the grid window and active; the main window made shorter
    // and its client area scrolled back to the grid window. Digits typed
    // through the X server stand in the one-competitor window's box on the
    // screen and are stored for the competitor shown there. The grid window
    // whose open cell lost the focus to the other window, activated again by
    // a click on its title bar, has the focus back on its current cell in
    // the groups; Tab from there brings the Print button below the cut on
    // the screen.
    void scoreWindowsBelowTheCut()
    {
        if (!session)
            QSKIP("Xvfb could not start here");
        QVERIFY2(session->managerRuns(), "openbox did not start");
        fillShoot(5, 100, true, numbered(66, QStringLiteral("0.111")));
        db::exec(QStringLiteral("UPDATE Matches SET Match0 = NULL WHERE CompetitorNumber = 140"));
        QPointer<frmMain> main = new frmMain;
        main->resize(1260, 980);
        main->move(0, 0);
        main->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        Grid* grid = showForm<Grid>(kAgg);
        One* one = showForm<One>(kAgg);
        QVERIFY(grid && one);
        auto* gridFrame = qobject_cast<QMdiSubWindow*>(grid->parentWidget());
        auto* oneFrame = qobject_cast<QMdiSubWindow*>(one->parentWidget());
        QVERIFY(gridFrame && oneFrame);
        oneFrame->move(0, gridFrame->geometry().bottom() + 1);
        QMdiArea* area = main->clientArea();
        QLineEdit* box = one->matchBox(0);
        QTRY_COMPARE(QApplication::focusWidget(), box);
        auto* number = one->findChild<QLineEdit*>(QStringLiteral("txtCompNo"));
        QCOMPARE(number->text(), QStringLiteral("140"));

        main->resize(1024, 520);
        QTRY_COMPARE(main->height(), 520);
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        QTest::qWait(200);
        area->verticalScrollBar()->setValue(0);
        QTRY_VERIFY(!onScreen(box));
        shoot(QStringLiteral("scoring-below-the-cut-before.png"));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral(".397")}));
        QTRY_COMPARE(box->text(), QStringLiteral(".397"));
        QVERIFY(onScreen(box));
        QVERIFY(onScreen(number));
        shoot(QStringLiteral("scoring-below-the-cut-typed.png"));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE(stored(140, QStringLiteral("Match0")).toDouble(), 0.397);

        // A cell opened in the grid window, then the other window's title
        // bar clicked: the cell is stored.
        DbGrid* g = grid->grid();
        QTableView* right = g->view(1);
        area->verticalScrollBar()->setValue(0);
        QVERIFY(clickTitleBar(gridFrame));
        QTRY_COMPARE(QApplication::focusWidget(), right);
        const int row = g->row();
        const int col = g->col();
        QCOMPARE(col, Grid::matchColumn(0));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("21")}));
        QTRY_VERIFY(right->indexWidget(right->currentIndex()) != nullptr);
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + oneFrame->y());
        QVERIFY(clickTitleBar(oneFrame));
        QTRY_VERIFY(one->isAncestorOf(QApplication::focusWidget()));
        const int gridNumber = columnTexts(g->view(0)->model(), Grid::ColCompNo)[row].toInt();
        QTRY_COMPARE(stored(gridNumber, QStringLiteral("Match0")).toDouble(), 0.021);

        // The grid window again, by its title bar: the focus on its cell.
        area->verticalScrollBar()->setValue(0);
        QVERIFY(clickTitleBar(gridFrame));
        QTRY_COMPARE(QApplication::focusWidget(), right);
        QCOMPARE(g->row(), row);
        QCOMPARE(g->col(), col);
        shoot(QStringLiteral("scoring-below-the-cut-grid-again.png"));
        QVERIFY(xdotool({QStringLiteral("type"), QStringLiteral("222")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE(stored(gridNumber, QStringLiteral("Match0")).toDouble(), 0.222);

        // Tab to Print, below the cut.
        auto* print = grid->findChild<QPushButton*>(QStringLiteral("cmdPrint"));
        QVERIFY(print && !onScreen(print));
        for (int i = 0; i < 6 && QApplication::focusWidget() != print; ++i) {
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
            QTest::qWait(100);
        }
        QTRY_COMPARE(QApplication::focusWidget(), print);
        QTRY_VERIFY(onScreen(print));
        shoot(QStringLiteral("scoring-below-the-cut-print.png"));

        QVERIFY(forms::unload(one));
        QVERIFY(forms::unload(grid));
        QCOMPARE(db::scalar(QStringLiteral("SELECT COUNT(*) FROM Matches WHERE gAggKey = ? AND Match0 <> 0.111"),
                            {kAgg})
                     .toInt(),
                 2);
        QCOMPARE((**m_msgs).beeps, 0);
        delete main.data();
        setMainWindow(nullptr);
    }
};

int main(int argc, char** argv)
{
    XSession x;
    if (x.start()) {
        session = &x;
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        qWarning("%s", qPrintable(x.failure()));
    }
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestScoringDisplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scoringdisplay.moc"
