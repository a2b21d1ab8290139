// The program run from the keyboard alone: every window the user works (the
// shared table of openers) is walked by Tab from its first control, and the
// walk reaches every enabled control and comes back without moving a grid's
// current row; in a main window smaller than the child window, every control
// Tab reaches stands on the screen;
// Escape and Ctrl+F4 close the child windows; the toolbar commands and the
// menu bar are reached from the keyboard.
#include "mainwindowfixture.h"
#include "platform/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "registration/ui/registrationwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shootwindow.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"
#include "windowopeners.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTest>

using namespace vl;
using namespace vl::test;

namespace {

QString where(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// The grid a widget belongs to (its table views are one control).
DbGrid* gridOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* g = qobject_cast<DbGrid*>(p))
            return g;
    return nullptr;
}

// The control a widget stands for: a grid for its views, the first option
// button of a group for each of its buttons (Tab reaches the group, the
// arrows its buttons).
QWidget* controlOf(QWidget* w)
{
    if (DbGrid* g = gridOf(w))
        return g;
    if (auto* r = qobject_cast<QRadioButton*>(w); r && r->autoExclusive() && r->parentWidget())
        for (QRadioButton* first : r->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            if (first->autoExclusive() && first->isVisible())
                return first;
    return w;
}

// The controls of the window a user can work: shown, enabled, and taking
// the focus by Tab, or a button. Read-only boxes that only show a value
// (click focus) are not among them.
QList<QWidget*> controlsOf(QWidget* window)
{
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy())
            continue;
        if (qobject_cast<QTabBar*>(w->parentWidget()))
            continue; // the tab bar's scroll arrows
        const bool tabStop = (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
        if (!tabStop && !qobject_cast<QAbstractButton*>(w))
            continue;
        QWidget* c = controlOf(w);
        if (!out.contains(c))
            out << c;
    }
    return out;
}

// The first control in the window's focus chain.
QWidget* firstControl(QWidget* window)
{
    const QList<QWidget*> controls = controlsOf(window);
    QWidget* w = window;
    for (int i = 0; i < 2000; ++i) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(window) && w->isEnabled() &&
            controls.contains(controlOf(w)))
            return w;
    }
    return nullptr;
}

// Every grid's current row, and every list's chosen lines.
QStringList currentRows(QWidget* window)
{
    QStringList out;
    for (DbGrid* g : window->findChildren<DbGrid*>())
        out << QStringLiteral("%1:%2").arg(where(g)).arg(g->row());
    for (QListWidget* l : window->findChildren<QListWidget*>()) {
        QStringList chosen;
        for (const QListWidgetItem* item : l->selectedItems())
            chosen << QString::number(l->row(item));
        out << QStringLiteral("%1:%2").arg(where(l), chosen.join(QLatin1Char('+')));
    }
    return out;
}


// Where the client area shows w: what w shows of the user's work (the
// current cell of a grid's part, else the whole control) stands in the
// area's viewport, or, where it is larger than the viewport, starts at its
// edge. Empty when it does; else what stands where.
QString offScreen(QWidget* w, const QMdiArea* area)
{
    QRect rect = w->rect();
    if (auto* v = qobject_cast<QAbstractItemView*>(w)) {
        const QModelIndex cur = v->currentIndex();
        const QRect cell = v->visualRect(cur);
        // A cell its own view scrolled away, or none: the view's business.
        if (!cur.isValid() || !v->viewport()->rect().contains(cell))
            return {};
        rect = cell.translated(v->viewport()->pos());
    }
    const QWidget* room = area->viewport();
    const QRect r(w->mapTo(room, rect.topLeft()), rect.size());
    const auto fits = [](int start, int end, int roomEnd) {
        return end - start > roomEnd ? start == 0 : start >= 0 && end <= roomEnd;
    };
    if (fits(r.left(), r.right(), room->width() - 1) && fits(r.top(), r.bottom(), room->height() - 1))
        return {};
    return QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
        .arg(where(w))
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .arg(room->width())
        .arg(room->height());
}

struct Walk {
    QStringList problems;
    QStringList order;
};

// Tab from the first control until the focus is back there.
Walk walkByTab(QWidget* window)
{
    Walk walk;
    QWidget* first = firstControl(window);
    if (!first) {
        walk.problems << QStringLiteral("no control takes the focus");
        return walk;
    }
    first->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    if (QApplication::focusWidget() != first) {
        walk.problems << QStringLiteral("%1 does not take the focus").arg(where(first));
        return walk;
    }
    const QStringList rowsBefore = currentRows(window);
    const QList<QWidget*> controls = controlsOf(window);
    QSet<QWidget*> reached{controlOf(first)};
    walk.order << where(first);
    bool back = false;
    for (int i = 0; i < 4 * controls.size() + 10; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !(focus == window || window->isAncestorOf(focus))) {
            walk.problems << QStringLiteral("the focus left the window after %1").arg(walk.order.join(QLatin1String(", ")));
            return walk;
        }
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (!now)
            continue;
        if (now == first) {
            back = true;
            break;
        }
        reached.insert(controlOf(now));
        walk.order << where(now);
    }
    if (!back)
        walk.problems << QStringLiteral("Tab never came back to %1: %2").arg(where(first), walk.order.join(QLatin1String(", ")));
    for (QWidget* c : controls)
        if (!reached.contains(c))
            walk.problems << QStringLiteral("Tab does not reach %1").arg(where(c));
    if (currentRows(window) != rowsBefore)
        walk.problems << QStringLiteral("current rows moved: %1 became %2")
                             .arg(rowsBefore.join(QLatin1Char(' ')), currentRows(window).join(QLatin1Char(' ')));
    return walk;
}

// Every window the user works, opened on the fixture's match, by row name.
const QMap<QString, WindowOpener>& openers()
{
    static QMap<QString, WindowOpener> table;
    if (table.isEmpty())
        for (const WindowOpener& o :
             windowOpeners({kShoot, kAgg, shooterKey(101), QStringLiteral("{5D000000-0000-0000-0000-000000000001}"),
                            QStringLiteral("{5F000000-0000-0000-0000-000000000001}")}))
            if (o.worked)
                table.insert(o.row, o);
    return table;
}

// Opens the grid score window on the match's agg as the active window, the
// focus in the part of its grid that holds the groups; null when it does not.
DbGrid* focusedScoreGrid()
{
    frmScoring2::ShowForm(kAgg);
    auto* w = frmScoring2::instance();
    if (!w || !activate(w))
        return nullptr;
    DbGrid* g = w->findChild<DbGrid*>();
    if (g)
        g->view(g->split())->setFocus();
    return g;
}

} // namespace

class TestKeyboard : public ShownMainWindowTest {
    Q_OBJECT

    QWidget* openModeless(const WindowOpener& o)
    {
        o.open();
        QCoreApplication::processEvents();
        QWidget* w = forms::find(o.form);
        if (w)
            activate(w);
        return w;
    }

private slots:
    void tabWalksEveryWindow_data()
    {
        QTest::addColumn<QString>("row");
        for (const QString& row : openers().keys())
            QTest::newRow(qPrintable(row)) << row;
    }

    // Tab from the first control reaches every control and comes back, and
    // no grid or list moves on the way.
    void tabWalksEveryWindow()
    {
        QFETCH(QString, row);
        const WindowOpener o = openers().value(row);
        Walk walk;
        bool seen = false;
        if (o.modal) {
            test::onNextModal([&](QWidget* dlg) {
                seen = true;
                const bool active = QTest::qWaitForWindowActive(dlg);
                walk = walkByTab(dlg);
                if (!active)
                    walk.problems << QStringLiteral("the dialog never became active");
                if (auto* d = qobject_cast<QDialog*>(dlg))
                    d->done(QDialog::Rejected);
            });
            o.open();
        } else {
            QWidget* w = openModeless(o);
            QVERIFY2(w, qPrintable(o.form));
            seen = true;
            walk = walkByTab(w);
        }
        QVERIFY(seen);
        QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(QLatin1Char('\n'))));
    }

    void tabKeepsTheFocusOnTheScreen_data()
    {
        QTest::addColumn<QString>("row");
        for (const QString& row : openers().keys()) {
            const WindowOpener o = openers().value(row);
            if (!o.modal && o.form != QLatin1String("frmMain"))
                QTest::newRow(qPrintable(row)) << row;
        }
    }

    // In a main window made much smaller than the child window, every
    // control Tab reaches stands on the screen: the client area scrolls to
    // it (to the current cell of a grid).
    void tabKeepsTheFocusOnTheScreen()
    {
        QFETCH(QString, row);
        const WindowOpener o = openers().value(row);
        QWidget* w = openModeless(o);
        QVERIFY2(w, qPrintable(o.form));
        if (!qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            QSKIP("a window of its own, not in the client area");
        // Made smaller once the window is open (a window opens within the
        // client area).
        m_main->resize(560, 330);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QMdiArea* area = m_main->clientArea();
        QWidget* first = firstControl(w);
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        QStringList problems;
        const int steps = 2 * int(controlsOf(w).size()) + 2;
        for (int i = 0; i < steps; ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && w->isAncestorOf(focus));
            const QString off = offScreen(focus, area);
            if (!off.isEmpty())
                problems << off;
            QTest::keyClick(focus, Qt::Key_Tab);
            QCoreApplication::processEvents();
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void escapeClosesEveryChildWindow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("ctrlF4");
        for (const QString& row : openers().keys()) {
            const WindowOpener o = openers().value(row);
            // An editor adding a new record has Escape as its Cancel first.
            if (o.form == QLatin1String("frmMain") || o.newRecord)
                continue;
            QTest::newRow(qPrintable(row + QStringLiteral(", Escape"))) << row << false;
            if (!o.modal) // Ctrl+F4 is for the child windows of the client area
                QTest::newRow(qPrintable(row + QStringLiteral(", Ctrl+F4"))) << row << true;
        }
    }

    // Escape in the first control, or Ctrl+F4, closes the window, which has
    // no changes to ask about.
    void escapeClosesEveryChildWindow()
    {
        QFETCH(QString, row);
        QFETCH(bool, ctrlF4);
        const WindowOpener o = openers().value(row);
        if (o.modal) {
            QString problem = QStringLiteral("never shown");
            test::onNextModal([&](QWidget* dlg) {
                QWidget* first = QTest::qWaitForWindowActive(dlg) ? firstControl(dlg) : nullptr;
                problem = first ? QString() : QStringLiteral("no control has the focus");
                if (first) {
                    first->setFocus(Qt::TabFocusReason);
                    QCoreApplication::processEvents();
                    QTest::keyClick(first, Qt::Key_Escape);
                    QCoreApplication::processEvents();
                    if (dlg->isVisible())
                        problem = QStringLiteral("Escape left it open");
                }
                if (auto* d = qobject_cast<QDialog*>(dlg); d && d->isVisible())
                    d->done(QDialog::Rejected);
            });
            o.open();
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            return;
        }
        QPointer<QWidget> w = openModeless(o);
        QVERIFY2(w, qPrintable(o.form));
        QWidget* first = firstControl(w);
        QVERIFY(first);
        first->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        (*m_msgs)->clear();
        if (ctrlF4)
            QTest::keyClick(first, Qt::Key_F4, Qt::ControlModifier);
        else
            QTest::keyClick(first, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY2(!IsFormLoaded(o.form), qPrintable(o.form));
        QVERIFY2((*m_msgs)->shown.isEmpty(), qPrintable((*m_msgs)->titles().join(QLatin1Char(','))));
    }

    // An editor with changes asks, on Escape as on Close, and stays open on No.
    void escapeAsksLikeClose()
    {
        frmRange::ShowForm(QStringLiteral("{5F000000-0000-0000-0000-000000000001}"));
        QPointer<QWidget> w = forms::find(QStringLiteral("frmRange"));
        QVERIFY(w && activate(w));
        auto* city = w->findChild<QLineEdit*>(QStringLiteral("txtCity"));
        QVERIFY(city);
        city->setFocus();
        QTest::keyClicks(city, QStringLiteral("x"));
        (*m_msgs)->clear();
        (*m_msgs)->answer(false);
        // The first Escape is Cancel's: "Abandon Changes?", kept on No.
        QTest::keyClick(city, Qt::Key_Escape);
        QCOMPARE((*m_msgs)->titles(), QStringList{QStringLiteral("Confirm Cancel")});
        QVERIFY(IsFormLoaded(QStringLiteral("frmRange")));
        QCOMPARE(city->text(), QStringLiteral("Austinx"));
        // Yes lets the change go; the next Escape closes the window.
        (*m_msgs)->answer(true);
        QTest::keyClick(city, Qt::Key_Escape);
        QCOMPARE(city->text(), QStringLiteral("Austin"));
        QVERIFY(IsFormLoaded(QStringLiteral("frmRange")));
        QTest::keyClick(city, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY(!IsFormLoaded(QStringLiteral("frmRange")));
    }

    // Escape in an open cell editor cancels the cell and leaves the window open.
    void escapeInACellCancelsTheCell()
    {
        DbGrid* g = focusedScoreGrid();
        QVERIFY(g);
        QTableView* v = g->view(g->split());
        QTest::keyClick(v, '2');
        QLineEdit* editor = cellEditor(v);
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(IsFormLoaded(QStringLiteral("frmScoring2")));
        QVERIFY(!g->dataChanged());
    }

    // Ctrl+Page Down and Ctrl+Page Up change the tab page of a tabbed
    // window, from a box of the page or from its grid; Ctrl+Tab stays the
    // main window's.
    void ctrlPageKeysChangeTheTabPage_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("shoot editor") << "frmShoot";
        QTest::newRow("organization editor") << "frmOrg";
    }
    void ctrlPageKeysChangeTheTabPage()
    {
        QFETCH(QString, form);
        if (form == QLatin1String("frmShoot"))
            frmShoot::ShowForm(kShoot);
        else
            frmOrg::ShowForm(QStringLiteral("{5D000000-0000-0000-0000-000000000001}"));
        QWidget* w = forms::find(form);
        QVERIFY(w && activate(w));
        auto* tabs = w->findChild<QTabWidget*>();
        QVERIFY(tabs && tabs->count() >= 2);
        const int n = tabs->count();
        tabs->setCurrentIndex(0);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && w->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), 1);
        // From the page's grid, where Page Down pages the rows.
        if (auto* grid = tabs->currentWidget()->findChild<DbGrid*>()) {
            grid->view(0)->setFocus();
            QTest::keyClick(grid->view(0), Qt::Key_PageUp, Qt::ControlModifier);
            QCOMPARE(tabs->currentIndex(), 0);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
        }
        QCOMPARE(tabs->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(tabs->currentIndex(), n - 1); // round past the first page
    }

    // Ctrl+Tab in an open cell does what it does in a closed one: the cell
    // is taken and the focus goes to the window's next control, not to
    // another child window.
    void ctrlTabInACellLeavesTheGrid()
    {
        DbGrid* g = focusedScoreGrid();
        QVERIFY(g);
        QWidget* w = frmScoring2::instance();
        QTableView* v = g->view(g->split());
        const int col = g->col();
        QTest::keyClick(v, '3');
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != v);
        QTest::keyClick(editor, Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && w->isAncestorOf(focus));
        QVERIFY(!gridOf(focus));
        QCOMPARE(g->cellText(col), QStringLiteral("0.003"));
    }

    // Tab in an open cell stores the cell and goes to the next control; it
    // never opens the next cell, nor moves to the next competitor.
    void tabInACellLeavesTheGrid()
    {
        DbGrid* g = focusedScoreGrid();
        QVERIFY(g);
        const int row = g->row();
        QTableView* v = g->view(g->split());
        for (int i = 0; i < 12; ++i) {
            QTest::keyClick(v, '3');
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
            QCOMPARE(g->row(), row);
            if (!gridOf(QApplication::focusWidget()))
                break;
        }
        QVERIFY(!gridOf(QApplication::focusWidget()));
        QCOMPARE(g->row(), row);
    }

    // Typing in a read-only grid does not search the rows, and Ctrl+Home
    // and Ctrl+End do not jump; Ctrl+Tab leaves the grid.
    void onlyTheRowKeysMoveARow()
    {
        frmRegistration::ShowForm(kShoot);
        QWidget* w = forms::find(QStringLiteral("frmRegistration"));
        QVERIFY(w && activate(w));
        DbGrid* g = w->findChild<DbGrid*>(QStringLiteral("dbgRegistration"));
        QVERIFY(g);
        QTableView* v = g->view(0);
        v->setFocus();
        QVERIFY(g->rowCount() > 2);
        const int row = g->row();
        for (const QString& typed : {QStringLiteral("F"), QStringLiteral("L"), QStringLiteral("z")})
            QTest::keyClicks(v, typed);
        QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(g->row(), row);
        QTest::keyClick(v, Qt::Key_Down);
        QCOMPARE(g->row(), row + 1);
        QTest::keyClick(v, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(g->row(), row + 1);
        QTest::keyClick(v, Qt::Key_Tab, Qt::ControlModifier);
        QVERIFY(QApplication::focusWidget() && gridOf(QApplication::focusWidget()) != g);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier | Qt::ControlModifier);
        QCOMPARE(gridOf(QApplication::focusWidget()), g);
        QCOMPARE(g->row(), row + 1);
    }

    // Every toolbar command starts from the keyboard: Ctrl and its place,
    // shown in its tip; the toolbar buttons take the focus by Tab.
    void toolbarCommandsByKeyboard_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("digit");
        QTest::addColumn<QString>("form");
        QTest::newRow("registration") << QStringLiteral("REGISTRATION") << 2 << QStringLiteral("frmRegistration");
        QTest::newRow("flag sharing") << QStringLiteral("FLAGSHARING") << 3 << QStringLiteral("frmFlagSharing");
        QTest::newRow("bench assign") << QStringLiteral("ASSIGN") << 4 << QStringLiteral("frmAssign2");
        QTest::newRow("reports") << QStringLiteral("REPORTS") << 6 << QStringLiteral("frmReport");
    }

    void toolbarCommandsByKeyboard()
    {
        QFETCH(QString, key);
        QFETCH(int, digit);
        QFETCH(QString, form);
        SetActiveShoot(kShoot);
        QToolButton* b = m_main->toolbarButton(key);
        QVERIFY(b);
        QVERIFY2(b->toolTip().contains(QStringLiteral("Ctrl+%1").arg(digit)), qPrintable(b->toolTip()));
        QVERIFY(b->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(m_main, Qt::Key(Qt::Key_0 + digit), Qt::ControlModifier);
        QTRY_VERIFY2(IsFormLoaded(form), qPrintable(form));
    }

    // The toolbar buttons whose access key the menus take show no underline,
    // and every caption's underline works.
    void noUnderlineThatDoesNothing()
    {
        for (const QString& key : frmMain::toolbarKeys()) {
            QToolButton* b = m_main->toolbarButton(key);
            const bool underlined = b->style()->styleHint(QStyle::SH_UnderlineShortcut, nullptr, b) &&
                                    b->text().contains(QLatin1Char('&'));
            QCOMPARE(underlined, !b->shortcut().isEmpty());
        }
    }

    // F10 opens the menu bar at its first menu; the arrows then walk it.
    void f10OpensTheMenuBar()
    {
        frmRange::ShowForm(QStringLiteral("{5F000000-0000-0000-0000-000000000001}"));
        QWidget* w = forms::find(QStringLiteral("frmRange"));
        QVERIFY(w && activate(w));
        QWidget* box = w->findChild<QLineEdit*>(QStringLiteral("txtCity"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F10);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(m_main->menuBar()->activeAction(), m_main->menuItem(QStringLiteral("mnuFile")));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Right);
        QCOMPARE(m_main->menuBar()->activeAction(), m_main->menuItem(QStringLiteral("mnuData")));
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QVERIFY(IsFormLoaded(QStringLiteral("frmRange")));
    }

    // The focus is drawn from the start, before any Tab.
    void focusIsDrawn()
    {
        QVERIFY(m_main->testAttribute(Qt::WA_KeyboardFocusChange));
        test::onNextModal([](QWidget* dlg) {
            QVERIFY(dlg->testAttribute(Qt::WA_KeyboardFocusChange));
            qobject_cast<QDialog*>(dlg)->reject();
        });
        maincmd::PickShoot(QStringLiteral("Select a Shoot"), true);
    }
};

int main(int argc, char** argv)
{
    Application app(argc, argv);
    TestKeyboard t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_keyboard.moc"
