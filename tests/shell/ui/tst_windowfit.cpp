// Every window of the program, opened as the user opens it on a whole match,
// against the fonts of this platform: no caption, grid cell or list line
// wider than its control, no column of an editable grid scrolled out of
// view, no child
// outside its window, no window larger than the screen's work area, and no
// child window larger than the client area of the main window in its first
// size. The openers are the shared table of every window; a window class
// without one fails.
#include "common/activeshoot.h"
#include "platform/connection.h"
#include "platform/ui/application.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/textfit.h"
#include "platform/ui/placement.h"
#include "platform/ui/qtmessages.h"
#include "registration/ui/registrationwindow.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"
#include "windowopeners.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QListView>
#include <QListWidget>
#include <QScrollBar>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>

using namespace vl;

namespace {

// Prefers the widget's object name and falls back to its class name, so every problem line names a
// control even when it has no object name.
QString where(const QWidget* w)
{
    QString n = w->objectName();
    if (n.isEmpty())
        n = QString::fromLatin1(w->metaObject()->className());
    return n;
}

// True for widgets that a scroll area moves about (grid cells, editors).
bool insideScrolledPart(const QWidget* w, const QWidget* window)
{
    // Walks up from the widget's parent to the window and answers true as soon as some ancestor is
    // the viewport of a scroll area; a widget whose position depends on scrolling cannot be judged
    // against the window's rectangle.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget()))
            if (area->viewport() == p)
                return true;
    }
    return false;
}

// What does not fit in the window as it is shown now.
QStringList fitProblems(QWidget* window)
{
    // Collects one readable line per problem rather than stopping at the first, so a single test
    // failure lists everything wrong with the window.
    QStringList out;
    // The available geometry leaves out areas the platform reserves, such as a taskbar, and the
    // frame geometry includes the title bar and border, so this compares the window as the user
    // sees it with the room it really has.
    const QRect work = window->screen()->availableGeometry();
    const QSize outer = window->frameGeometry().size();
    if (outer.width() > work.width() || outer.height() > work.height())
        out << QStringLiteral("%1: %2x%3 is larger than the work area %4x%5")
                   .arg(where(window))
                   .arg(outer.width())
                   .arg(outer.height())
                   .arg(work.width())
                   .arg(work.height());
    // The window's rect is in its own client coordinates; each child is mapped into the same
    // coordinates before the containment test.
    const QRect inside = window->rect();
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden children, children in a scrolled viewport and separate top-level windows are left
        // out because none of them is bound to the window's client rectangle.
        if (!w->isVisibleTo(window) || insideScrolledPart(w, window) || w->isWindow())
            continue;
        // MDI sub-windows are skipped here; the caller checks the child window's frame against the
        // main window's client area itself.
        if (qobject_cast<QMdiSubWindow*>(w))
            continue;
        // mapTo handles any depth of nesting, so a control inside a group box inside a tab page is
        // still measured against the window.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!inside.contains(r))
            out << QStringLiteral("%1: %2,%3 %4x%5 lies outside %6 (%7x%8)")
                       .arg(where(w))
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height())
                       .arg(where(window))
                       .arg(inside.width())
                       .arg(inside.height());
        // Each control is measured with its own font, since a bold or larger caption needs more
        // room than the window's default font.
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Empty labels have nothing to fit, and rich text is skipped because its width cannot
            // be taken from a single horizontalAdvance of the source string.
            if (l->text().isEmpty() || Qt::mightBeRichText(l->text()))
                continue;
            // Text in other formats goes through ui::PlainCaption first, so markup in the caption
            // is not counted as width.
            const QString text = l->textFormat() == Qt::PlainText ? l->text() : ui::PlainCaption(l->text());
            const QRect c = l->contentsRect();
            // A wrapping label is judged by height: the height it needs at its current width
            // against the height it has. A single-line label is judged by text width against
            // contents width. Both kinds must also be at least one font line tall.
            const int need = l->wordWrap() ? l->heightForWidth(l->width()) : fm.horizontalAdvance(text);
            const int have = l->wordWrap() ? l->height() : c.width();
            if (need > have || fm.height() > c.height())
                out << QStringLiteral("%1: \"%2\" needs %3, has %4 (height %5 of %6)")
                           .arg(where(l), text)
                           .arg(need)
                           .arg(have)
                           .arg(fm.height())
                           .arg(c.height());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // A button without text, such as an icon button, has no caption to fit.
            if (b->text().isEmpty())
                continue;
            const QString text = ui::PlainCaption(b->text());
            int need = fm.horizontalAdvance(text);
            // A check box or radio button also needs room for its indicator and the gap after it;
            // other buttons get a flat 6 px for their frame. For example, a push button caption 80
            // px wide needs a button at least 86 px wide.
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b))
                need += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                        b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
            else
                need += 6; // the button's frame
            if (need > b->width() || fm.height() > b->height())
                out << QStringLiteral("%1: \"%2\" needs %3x%4, has %5x%6")
                           .arg(where(b), text)
                           .arg(need)
                           .arg(fm.height())
                           .arg(b->width())
                           .arg(b->height());
        } else if (auto* t = qobject_cast<QTableView*>(w)) {
            // With the header hidden there are no captions to read, and this continue also skips
            // the cell and scrolling checks below for this table.
            QHeaderView* h = t->horizontalHeader();
            if (!h->isVisible())
                continue;
            const QFontMetrics hm(h->font());
            // The header margin lies on both sides of the caption, hence 2 * margin in need.
            const int margin = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
            for (int s = 0; s < h->count(); ++s) {
                // Hidden sections are not on screen, and without a model there is no caption to
                // ask for.
                if (h->isSectionHidden(s) || !h->model())
                    continue;
                const QString caption = h->model()->headerData(s, Qt::Horizontal).toString();
                const int need = hm.horizontalAdvance(caption) + 2 * margin;
                if (need > h->sectionSize(s))
                    out << QStringLiteral("%1: header \"%2\" needs %3, has %4")
                               .arg(where(t->parentWidget() ? t->parentWidget() : t), caption)
                               .arg(need)
                               .arg(h->sectionSize(s));
                // The cells in view show their text whole (the grid line
                // the view adds is not text).
                const int cells = static_cast<const QAbstractItemView*>(t)->sizeHintForColumn(s) -
                                  (t->showGrid() ? 1 : 0);
                if (cells > h->sectionSize(s))
                    out << QStringLiteral("%1: cells of \"%2\" need %3, have %4")
                               .arg(where(t->parentWidget() ? t->parentWidget() : t), caption)
                               .arg(cells)
                               .arg(h->sectionSize(s));
            }
            // A grid the user edits in shows every column; in a grid of two
            // parts, the fixed part does, and the right part is the one
            // that scrolls (the score grid's match columns).
            auto* grid = qobject_cast<DbGrid*>(t->parentWidget());
            // In a DbGrid made of two views, view(0) is the fixed part; any other view is the part
            // that may scroll sideways.
            const bool scrollingPart = grid && grid->view(0) != t;
            // The horizontal scroll bar's maximum is how many pixels the columns run past the
            // view, so any value above zero means a column of an editable grid can be scrolled out
            // of sight.
            if (grid && grid->allowUpdate() && !scrollingPart && t->horizontalScrollBar()->maximum() > 0)
                out << QStringLiteral("%1: columns %2 pixels wider than the grid")
                           .arg(where(t->parentWidget() ? t->parentWidget() : t))
                           .arg(t->horizontalScrollBar()->maximum());
        } else if (auto* v = qobject_cast<QListView*>(w)) {
            // For a list only the first column matters; its size hint is the widest line in view,
            // and a visible horizontal scroll bar is reported even when the hint alone would pass.
            const int need = static_cast<const QAbstractItemView*>(v)->sizeHintForColumn(0);
            if (need > v->viewport()->width() || v->horizontalScrollBar()->isVisible())
                out << QStringLiteral("%1: lines need %2, have %3%4")
                           .arg(where(v))
                           .arg(need)
                           .arg(v->viewport()->width())
                           .arg(v->horizontalScrollBar()->isVisible() ? QStringLiteral(", scroll bar") : QString());
        }
    }
    return out;
}

// Checks the window, each page of its tab controls in turn, and each page
// that a choice in the list named pagesList shows.
QStringList fitProblemsOnEveryPage(QWidget* window, const QString& pagesList = {})
{
    // The window as it first opens is checked before any page is switched.
    QStringList out = fitProblems(window);
    // With an empty name no list is looked up, so windows without a page list skip this loop.
    if (auto* list = pagesList.isEmpty() ? nullptr : window->findChild<QListWidget*>(pagesList)) {
        for (int i = 0; i < list->count(); ++i) {
            list->setCurrentRow(i);
            list->item(i)->setSelected(true);
            // Processing events after each selection lets the window switch pages and lay out the
            // new page before it is measured.
            QCoreApplication::processEvents();
            for (const QString& p : fitProblems(window))
                out << list->item(i)->text() + QStringLiteral(": ") + p;
        }
    }
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The current tab was already covered by the first fitProblems call, so only the other
            // tabs are visited.
            if (i == was)
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            out << fitProblems(window);
        }
        // The tab that was showing is put back so that later checks and the nested tab controls
        // see the window as it opened.
        tabs->setCurrentIndex(was);
    }
    // Controls outside the switched pages are measured on every pass and would report the same
    // line each time; removeDuplicates keeps one copy.
    out.removeDuplicates();
    return out;
}

// A whole match: a shoot with a name of the longest length over four days,
// three aggs on its days, a combination agg of two of them, and twelve
// shooters registered in all three with numbers and scores.
const QString kShoot = QStringLiteral("{5A1E0000-0000-4000-8000-0000000000A1}");
// The name must be exactly 50 characters, the longest length the match is meant to use; fillMatch
// checks that count before inserting anything.
const QString kLongName = QStringLiteral("Fredericksburg Winter Benchrest Championships 2024");

QString key(int kind, int i)
{
    // kind is zero-padded to four digits and i to twelve, so for example key(2, 0) gives
    // "{5A1E0002-0000-4000-8000-000000000000}". Distinct (kind, i) pairs give distinct keys.
    return QStringLiteral("{5A1E%1-0000-4000-8000-%2}")
        .arg(kind, 4, 10, QLatin1Char('0'))
        .arg(i, 12, 10, QLatin1Char('0'));
}

void fillMatch()
{
    // QCOMPARE returns from this function on failure, so no rows are inserted if the name's length
    // has changed.
    QCOMPARE(kLongName.size(), 50);
    // All inserts go into one transaction that is committed at the end.
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO \"Range\" (gRangeKey, RangeName, City, State, Benches) VALUES "
                            "(?, 'Pine Ridge Rifle Club', 'Fredericksburg', 'TX', 30)"),
             {key(1, 1)});
    // The shoot takes its organisation from the Org table, so the Org row must already exist when
    // this runs.
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, StartDate, EndDate, Benches) "
                            "VALUES (?, ?, ?, (SELECT gOrgKey FROM Org), '2024-12-19', '2024-12-22', 30)"),
             {kShoot, kLongName, key(1, 1)});
    const QStringList types{"LV100", "LV200", "HV100"};
    // Agg a of the three types is dated 19 + a, giving 19, 20 and 21 December, each with five
    // matches.
    for (int a = 0; a < types.size(); ++a)
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, (SELECT gAggTypeKey FROM AggType WHERE Abbrev = ?), ?, 5, 1)"),
                 {key(2, a), kShoot, types[a], QStringLiteral("2024-12-%1").arg(19 + a)});
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) "
                            "VALUES (?, ?, 'Light Varmint Grand')"),
             {key(3, 1), kShoot});
    // The combination agg holds the first two aggs, key(2, 0) and key(2, 1).
    for (int a = 0; a < 2; ++a)
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
                 {key(3, 1), key(2, a)});
    const QStringList names{"Whitcombe Bartholomew", "Oakes Amos",         "Delacroix-Hunt Evangeline",
                            "Brandt Wilhelmina",     "Kowalczyk Stanislaw", "Lee Al",
                            "Vandermeer Maximilian", "Ortiz Guadalupe",     "Fitzgerald Cornelius",
                            "Nakamura Hiroshi",      "Abernathy Josephine", "Quinn Roy"};
    for (int i = 0; i < names.size(); ++i) {
        // Each name splits at its single space into last name then first name; the hyphen in
        // "Delacroix-Hunt" keeps that surname in one piece.
        const QStringList n = names[i].split(QLatin1Char(' '));
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)"),
                 {key(4, i), n[0], n[1]});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City, State) "
                                "VALUES (?, 'San Antonio', 'TX')"),
                 {key(4, i)});
        for (int a = 0; a < types.size(); ++a) {
            // The row starts with agg key, shooter key, competitor number 101 to 112, and a flag
            // rotation of (i % 6) + 1, which runs from 1 to 6.
            QVariantList v{key(2, a), key(4, i), 101 + i, (i % 6) + 1};
            for (int m = 0; m < 5; ++m)
                v << 0.150 + 0.011 * ((i * 7 + m * 3 + a) % 13);
            // The agg value grows with the shooter index, from 0.2154 for i = 0 up to 0.4057 for i
            // = 11.
            v << 0.2154 + 0.0173 * i;
            db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, FlagRotation, "
                                    "Match1, Match2, Match3, Match4, Match5, Agg) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     v);
        }
    }
    t.commit();
}

// The openers on the match's records, by row name.
const QMap<QString, test::WindowOpener>& openers()
{
    // The table is built once, on the first call, from the match's shoot, first agg, first
    // shooter, org and range keys; every later call returns the same map. An opener whose row name
    // repeats replaces the earlier one.
    static QMap<QString, test::WindowOpener> table;
    if (table.isEmpty())
        for (const test::WindowOpener& o :
             test::windowOpeners({kShoot, key(2, 0), key(4, 0), key(5, 1), key(1, 1)}))
            table.insert(o.row, o);
    return table;
}

} // namespace

// A test case over the seeded match with the main window shown. It opens windows and measures them
// with fitProblems, and it clears away leftover windows after each test.
class TestWindowFit : public test::FreshFolderTest {
    Q_OBJECT

    void fillEach() override
    {
        // The org goes in first because fillMatch's Shoot insert looks up gOrgKey from this table.
        db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'NBRSA', "
                                "'Benchrest Shooters Association')"),
                 {key(5, 1)});
        fillMatch();
        m_main = new frmMain;
        m_main->show();
        // Waiting until the window is exposed makes sure it has its real size before that size is
        // compared.
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        // Child windows fit the client area of the main window's first size.
        QCOMPARE(m_main->size(), QSize(twips(12075), twips(8610)));
    }
    void stopEach() override
    {
        // Modal dialogs are closed first so no nested event loop is left running while windows are
        // deleted.
        test::closeModals();
        // Child windows go with the main window: delete what is still there.
        test::deleteLoadedWindows();
        // Sending the posted DeferredDelete events carries out pending deleteLater calls, so the
        // windows are really gone before the base class tears down its folder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        FreshFolderTest::stopEach();
    }

private:
    // The registration window of the match's shoot once nobody is
    // registered for it, laid out; null when it does not open.
    static QWidget* openRegistrationWithoutShooters()
    {
        // Deleting every Matches row leaves the shoot with no registered shooter.
        db::exec(QStringLiteral("DELETE FROM Matches"));
        frmRegistration::ShowForm(kShoot);
        QWidget* w = forms::find(QStringLiteral("frmRegistration"));
        // Events are processed after find so the window has finished its layout before the caller
        // measures it.
        QCoreApplication::processEvents();
        return w;
    }

private slots:
    // One data row per opener, named by its row, so a failure names the window that failed.
    void everyWindowFitsItsText_data()
    {
        QTest::addColumn<QString>("row");
        for (const QString& row : openers().keys())
            QTest::newRow(qPrintable(row)) << row;
    }

    void everyWindowFitsItsText()
    {
        QFETCH(QString, row);
        const test::WindowOpener o = openers().value(row);
        test::MessageScope msgs;
        // Four false answers are queued for any messages the opener may raise while it opens.
        for (int i = 0; i < 4; ++i)
            msgs->answer(false);
        QStringList problems;
        bool seen = false;
        // A modal window blocks inside o.open(), so the checks are registered beforehand to run
        // inside its event loop, and rejecting the dialog there lets o.open() return.
        if (o.modal) {
            test::onNextModal([&](QWidget* dlg) {
                seen = true;
                QCoreApplication::processEvents();
                problems = fitProblemsOnEveryPage(dlg, o.pages);
                if (test::windowClassOf(dlg) != o.windowClass)
                    problems << QStringLiteral("%1 opened, not %2").arg(test::windowClassOf(dlg), o.windowClass);
                // Dialogs have no minimise or maximise box; a record picker
                // is a fixed tool window.
                if (dlg->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint))
                    problems << QStringLiteral("%1: has minimise or maximise buttons").arg(where(dlg));
                // frmSelectList is required to be a Tool window whose minimum and maximum sizes
                // match, which means it cannot be resized.
                if (dlg->objectName() == QLatin1String("frmSelectList") &&
                    ((dlg->windowFlags() & Qt::WindowType_Mask) != Qt::Tool ||
                     dlg->minimumSize() != dlg->maximumSize()))
                    problems << QStringLiteral("%1: is not a fixed tool window").arg(where(dlg));
                if (auto* d = qobject_cast<QDialog*>(dlg))
                    d->reject();
            });
            o.open();
        } else {
            // A non-modal window returns at once and is looked up by its form name afterwards.
            o.open();
            QWidget* w = forms::find(o.form);
            QVERIFY2(w, qPrintable(o.form));
            QCOMPARE(test::windowClassOf(w), o.windowClass);
            seen = true;
            QCoreApplication::processEvents();
            // When the form sits in an MDI sub-window, that sub-window is the frame the user sees;
            // otherwise the form is its own frame.
            QWidget* frame = w->parentWidget() && qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
            problems = fitProblemsOnEveryPage(w, o.pages);
            // A child window also fits the main window's client area, and
            // its frame shows the whole window.
            if (frame != w) {
                // The frame's contents rect has to hold the form's whole geometry, or part of the
                // form lies under the frame's border.
                if (!frame->contentsRect().contains(w->geometry()))
                    problems << QStringLiteral("%1: %2x%3 does not fit its frame's %4x%5")
                                    .arg(o.form)
                                    .arg(w->width())
                                    .arg(w->height())
                                    .arg(frame->contentsRect().width())
                                    .arg(frame->contentsRect().height());
                // The MDI area's viewport rect is the client area available to child windows at
                // the main window's first size.
                const QRect area = clientArea()->viewport()->rect();
                if (frame->width() > area.width() || frame->height() > area.height())
                    problems << QStringLiteral("%1: %2x%3 is larger than the client area %4x%5")
                                    .arg(o.form)
                                    .arg(frame->width())
                                    .arg(frame->height())
                                    .arg(area.width())
                                    .arg(area.height());
                // The two score windows are the sizable ones (the user
                // minimises and stretches them); every other child window
                // has a fixed border.
                const bool sizable = o.windowClass == QLatin1String("frmScoring") ||
                                     o.windowClass == QLatin1String("frmScoring2");
                if (!sizable && (frame->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)))
                    problems << QStringLiteral("%1: has minimise or maximise buttons").arg(o.form);
            }
        }
        QVERIFY(seen);
        // Header-caption problems are split off and checked last. QVERIFY2 stops at its first
        // failure, so they are reported only once every other problem is gone.
        QStringList headers;
        for (const QString& p : std::as_const(problems))
            if (p.contains(QStringLiteral(": header \"")))
                headers << p;
        for (const QString& p : std::as_const(headers))
            problems.removeAll(p);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        QVERIFY2(headers.isEmpty(), qPrintable(headers.join(QLatin1Char('\n'))));
    }

    // Every window class of the program has an opener, and each opener's
    // class is one the window code declares.
    void everyWindowClassHasAnOpener()
    {
        // The check runs both ways: declared classes without an opener, and openers naming a class
        // that is not declared.
        QStringList opened;
        for (const test::WindowOpener& o : openers())
            opened << o.windowClass;
        const QStringList declared = test::windowClasses();
        QStringList problems;
        for (const QString& c : declared)
            if (!opened.contains(c))
                problems << QStringLiteral("%1 has no opener").arg(c);
        for (const QString& c : std::as_const(opened))
            if (!declared.contains(c))
                problems << QStringLiteral("%1 is not a window class of the program").arg(c);
        // Several openers may name the same class, so duplicate lines are dropped.
        problems.removeDuplicates();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The registration window of a shoot that has no shooter yet shows its
    // agg details grid's captions and columns whole.
    void registrationOfAnEmptyShootFits()
    {
        // fitProblems alone is enough here because this window has no page list and its tabs are
        // not visited.
        QWidget* w = openRegistrationWithoutShooters();
        QVERIFY(w);
        const QStringList problems = fitProblems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The registration window of a shoot without shooters keeps the size and
    // the layout it opened with once the first shooter is added, and its
    // grid's caption stands apart from "Shoot Name".
    void registrationHoldsItsLayoutAfterTheFirstShooter()
    {
        QWidget* w = openRegistrationWithoutShooters();
        QVERIFY(w);
        // The window is hosted, so its parent is the frame whose size is part of the layout
        // snapshot.
        QWidget* frame = w->parentWidget();
        // The snapshot lists the frame size followed by each visible, non-scrolled child's name,
        // position and size, in findChildren order. Comparing two snapshots fails if anything
        // moves or resizes.
        auto layoutOf = [&] {
            QStringList out{QStringLiteral("frame %1x%2").arg(frame->width()).arg(frame->height())};
            for (QWidget* c : w->findChildren<QWidget*>()) {
                if (!c->isVisibleTo(w) || insideScrolledPart(c, w))
                    continue;
                const QRect r(c->mapTo(w, QPoint(0, 0)), c->size());
                out << QStringLiteral("%1 %2,%3 %4x%5").arg(where(c)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            }
            return out;
        };
        const QStringList before = layoutOf();

        test::MessageScope msgs;
        msgs->answer(true);
        // The hook answers a SelectRecord request with the first shooter's key and leaves every
        // other request to the normal path. The previous hook is put back straight after the click
        // so later code does not see it.
        const DialogHook previous = installDialogHook(
            [](const DialogRequest& r) -> std::optional<QString> {
                if (r.kind == QLatin1String("SelectRecord"))
                    return key(4, 0);
                return std::nullopt;
            });
        w->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        installDialogHook(previous);
        QCOMPARE(msgs->titles(), QStringList{QStringLiteral("Confirm Add Shooter")});
        auto* details = w->findChild<DbGrid*>(QStringLiteral("dbgMatches"));
        // Three rows are expected, as many as the aggs fillMatch gave the shoot.
        QCOMPARE(details->rowCount(), 3);
        QCoreApplication::processEvents();

        QCOMPARE(layoutOf(), before);
        QStringList problems = fitProblems(w);
        // The grid shows whole inside its frame.
        QWidget* box = details->parentWidget();
        if (!box->contentsRect().contains(details->geometry()))
            problems << QStringLiteral("dbgMatches %1 px wider than its frame's inside")
                            .arg(details->geometry().right() - box->contentsRect().right());
        // The header shows the current cell's caption bold: each one fits so.
        QHeaderView* header = details->view()->horizontalHeader();
        // The bold measure below only matters when the header highlights sections.
        QVERIFY(header->highlightSections());
        QFont bold = header->font();
        bold.setBold(true);
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < details->columnCount(); ++c) {
            // Each caption is measured in bold, the widest way the header can draw it, plus a
            // margin on each side.
            const int need = QFontMetrics(bold).horizontalAdvance(details->columnCaption(c)) + 2 * margin;
            if (details->columnVisible(c) && need > header->sectionSize(c))
                problems << QStringLiteral("bold \"%1\" needs %2, has %3")
                                .arg(details->columnCaption(c))
                                .arg(need)
                                .arg(header->sectionSize(c));
        }
        // The caption over the list ends well short of the shoot's captions.
        auto* list = w->findChild<DbGrid*>(QStringLiteral("dbgRegistration"));
        QLabel* shootName = nullptr;
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->text() == QLatin1String("Shoot Name"))
                shootName = l;
        QVERIFY(shootName);
        QLabel* caption = nullptr;
        // The grid's caption label is found among the list's children by its text matching the
        // grid's caption.
        for (QLabel* l : list->findChildren<QLabel*>())
            if (l->text() == list->caption())
                caption = l;
        QVERIFY(caption);
        // Centred in its label.
        const int textWidth = QFontMetrics(caption->font()).horizontalAdvance(caption->text());
        // Text centred in its label ends at left + (width + textWidth) / 2; for example a 200 px
        // label with 120 px of text ends 160 px from the label's left edge.
        const int captionEnd = caption->mapTo(w, QPoint(0, 0)).x() + (caption->width() + textWidth) / 2;
        // The gap is measured to the left of "Shoot Name"'s contents rect, where its text begins,
        // and anything under 12 px fails.
        const int gap = shootName->mapTo(w, shootName->contentsRect().topLeft()).x() - captionEnd;
        if (gap < 12)
            problems << QStringLiteral("\"%1\" ends %2 px before \"Shoot Name\"").arg(list->caption()).arg(gap);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The agg picker's filter captions fit and end short of the next one.
    void aggPickerCaptionsStandApart()
    {
        // The match's shoot is made active before the picker command runs.
        SetActiveShoot(kShoot);
        QStringList problems;
        bool seen = false;
        test::onNextModal([&](QWidget* dlg) {
            seen = true;
            QCoreApplication::processEvents();
            problems = fitProblems(dlg);
            // The labels lblField0, lblField1 and so on are walked in pairs until one is missing
            // or the next one is hidden.
            for (int i = 0;; ++i) {
                auto* label = dlg->findChild<QLabel*>(QStringLiteral("lblField%1").arg(i));
                auto* next = dlg->findChild<QLabel*>(QStringLiteral("lblField%1").arg(i + 1));
                if (!label || !next || !next->isVisible())
                    break;
                // The text ends at the label's x plus its contents offset plus the text's width;
                // the next label must begin at least 4 px after that. For example, text ending at
                // 96 with the next label at 98 gives a gap of 2 and fails.
                const int textEnd = label->x() + label->contentsRect().x() +
                                    QFontMetrics(label->font()).horizontalAdvance(label->text());
                if (next->x() - textEnd < 4)
                    problems << QStringLiteral("\"%1\" ends %2 px before \"%3\"")
                                    .arg(label->text())
                                    .arg(next->x() - textEnd)
                                    .arg(next->text());
            }
            if (auto* d = qobject_cast<QDialog*>(dlg))
                d->reject();
        });
        maincmd::PickScoringAgg();
        QVERIFY(seen);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A new shoot saved and given its first agg, on a date with a two-digit
    // month and day: the aggs grid shows the date whole.
    void firstAggOfANewShootShowsItsDate()
    {
        test::MessageScope msgs;
        // A region is added so that cboRegion has an entry at index 0 to choose.
        db::exec(QStringLiteral("INSERT INTO Region (gOrgKey, RegionCode, RegionName) "
                                "SELECT gOrgKey, 'SW', 'Southwest' FROM Org"));
        frmShoot::ShowForm();
        QWidget* w = forms::find(QStringLiteral("frmShoot"));
        QVERIFY(w);
        // A missing control aborts the whole run with qFatal, because the casts below would
        // otherwise work on a null pointer.
        auto child = [&](const char* name) {
            QWidget* c = w->findChild<QWidget*>(QString::fromLatin1(name));
            if (!c)
                qFatal("no control %s", name);
            return c;
        };
        auto click = [&](const char* name) { static_cast<QAbstractButton*>(child(name))->click(); };
        static_cast<QLineEdit*>(child("txtShootName"))->setText(QStringLiteral("Winter Open"));
        for (const char* combo : {"cboRange", "cboOrg", "cboRegion"})
            static_cast<QComboBox*>(child(combo))->setCurrentIndex(0);
        static_cast<DatePicker*>(child("dtpStart"))->setDate(QDate(2024, 12, 16));
        static_cast<DatePicker*>(child("dtpEnd"))->setDate(QDate(2024, 12, 16));
        // The shoot is saved before the aggs tab is used; an empty message list shows the save
        // raised no message.
        click("cmdSave");
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QLatin1Char(','))));
        static_cast<QTabWidget*>(child("tabShoot"))->setCurrentIndex(1);
        QCoreApplication::processEvents();
        click("cmdNewAgg");
        static_cast<QComboBox*>(child("cboAggType"))->setCurrentIndex(0);
        static_cast<QLineEdit*>(child("txtMatches"))->setText(QStringLiteral("5"));
        click("cmdEditSaveAgg");
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QLatin1Char(','))));
        auto* grid = static_cast<DbGrid*>(child("dbgAgg"));
        QCOMPARE(grid->rowCount(), 1);
        // The grid shows the date as 12/16/2024, with a two-digit month and day, so the fit check
        // below covers the widest form of the date.
        QCOMPARE(grid->view()->model()->index(0, grid->columnIndex(QStringLiteral("AggDate"))).data().toString(),
                 QStringLiteral("12/16/2024"));
        QCoreApplication::processEvents();
        const QStringList problems = fitProblems(w);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The shooter editor's captions end short of their boxes.
    void shooterCaptionsClearTheirBoxes()
    {
        frmShooter::ShowForm();
        QWidget* w = forms::find(QStringLiteral("frmShooter"));
        QVERIFY(w);
        QCoreApplication::processEvents();
        for (const char* field : {"FirstName", "MiddleName", "LastName", "NickName"}) {
            auto* label = w->findChild<QLabel*>(QStringLiteral("lbl") + QLatin1String(field));
            auto* box = w->findChild<QWidget*>(QStringLiteral("txt") + QLatin1String(field));
            QVERIFY2(label && box, field);
            // The text ends at the label's contents left edge, mapped into the window, plus the
            // width of the caption once ui::PlainCaption is applied.
            const int textEnd = label->mapTo(w, label->contentsRect().topLeft()).x() +
                                QFontMetrics(label->font()).horizontalAdvance(ui::PlainCaption(label->text()));
            const int boxLeft = box->mapTo(w, QPoint(0, 0)).x();
            // Each caption must end at least 4 px before the left edge of its box.
            QVERIFY2(boxLeft - textEnd >= 4, qPrintable(QStringLiteral("%1 ends %2 px before its box")
                                                            .arg(label->text())
                                                            .arg(boxLeft - textEnd)));
        }
    }

    // A box with a short prompt is wide enough for its title.
    void messageBoxesShowTheirTitles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("title");
        // Each row pairs a short prompt with a longer title, so the title and not the prompt sets
        // the width the box needs.
        QTest::newRow("question") << int(MessageKind::Question) << "Abandon Changes?" << "Confirm Cancel";
        QTest::newRow("warning") << int(MessageKind::Warning) << "File not found." << "Error Importing Shoot Data";
        QTest::newRow("information") << int(MessageKind::Information) << "Done." << "Nothing to Do";
        QTest::newRow("plain") << int(MessageKind::Plain) << "OK" << "Shoot Data Export Failed";
    }
    void messageBoxesShowTheirTitles()
    {
        QFETCH(int, kind);
        QFETCH(QString, prompt);
        QFETCH(QString, title);
        // The real Qt message service is installed so an actual box is shown and measured; the
        // earlier service is restored right after the message.
        const auto previous = installMessageService(std::make_shared<QtMessageService>());
        int width = 0;
        QString shownTitle;
        test::onNextModal([&](QWidget* box) {
            QCoreApplication::processEvents();
            width = box->width();
            shownTitle = box->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(box))
                d->reject();
        });
        messages().show(MessageKind(kind), prompt, title);
        installMessageService(previous);
        QCOMPARE(shownTitle, title);
        // The box must be at least as wide as ui::TitleBarWidth says the title needs.
        QVERIFY2(width >= ui::TitleBarWidth(title),
                 qPrintable(QStringLiteral("%1 needs %2, has %3").arg(title).arg(ui::TitleBarWidth(title)).arg(width)));
    }

private:
    // A QPointer becomes null once the main window is deleted, so a window removed during cleanup
    // does not leave a dangling pointer.
    QPointer<frmMain> m_main;
};

int main(int argc, char** argv)
{
    // The Application object is created before the test object so that widgets can be made during
    // the tests.
    Application app(argc, argv);
    TestWindowFit t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_windowfit.moc"
