// The shoot registration window.
#include "../registrationfixture.h"
#include "dialoganswers.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/textfit.h"
#include "registration/ui/registrationwindow.h"
#include "common/commandtable.h"
#include "registration/ui/registrationentries.h"
#include "uitestsupport.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

namespace {
// The helpers always look up the current window through frmRegistration::instance().
frmRegistration* form()
{
    return frmRegistration::instance();
}
QString label(const char* name)
{
    QLabel* l = test::child<QLabel>(form(), QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}
void click(const char* name)
{
    test::clickEnabled(form(), name);
}
// The ShooterName column is found by its index, so the list comes out in the grid's current sort
// order.
QStringList listed()
{
    DbGrid* g = form()->registrationGrid();
    return test::columnTexts(g->view(0)->model(), g->columnIndex(QStringLiteral("ShooterName")));
}
} // namespace

class TestRegistrationWindow : public test::WindowsClosedTest<fx::ShootsTest, frmRegistration> {
    Q_OBJECT
private slots:
    void opensTheShoot()
    {
        // RegisterShooterFor always registers into Spring.
        QVERIFY(RegisterShooterFor(m->amos));
        QVERIFY(RegisterShooterFor(m->bart));
        // fillRegistrationEntries sets the function entries; the window is then opened through its
        // entry rather than by calling ShowForm directly.
        Entries e;
        fillRegistrationEntries(e);
        QVERIFY(e.frmRegistration_ShowForm && e.frmCashOption_ShowForm);
        e.frmRegistration_ShowForm(m->spring);
        QVERIFY(form());
        QCOMPARE(form()->objectName(), QStringLiteral("frmRegistration"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Registration - Spring"));
        QCOMPARE(label("lblShootName"), QStringLiteral("Spring"));
        QVERIFY(!label("lblStartDate").isEmpty());
        QCOMPARE(label("lblShooterCount"), QStringLiteral("2 Shooters Registered"));
        DbGrid* g = form()->registrationGrid();
        QCOMPARE(g->caption(), QStringLiteral("Shooter Registration Sorted by Shooter Name"));
        QVERIFY(!g->columnVisible(0));
        QCOMPARE(g->columnCaption(7), QStringLiteral("KELVO Id"));
        // Sorted by shooter name, Brand comes before Oakes.
        QCOMPARE(listed(), QStringList({"Brand, Bo", "Oakes, Amos"}));
        // The first row's shooter shows his agg details.
        QCOMPARE(form()->shooterKey(), m->bart);
        QCOMPARE(form()->matchesGrid()->rowCount(), 3);
        QCOMPARE(form()->matchesGrid()->columnCaption(2), QStringLiteral("Comp No"));

        // One window: a second entry points it at the other shoot.
        frmRegistration* first = form();
        // A second ShowForm reuses the same window; Autumn has no registrations, so the count is 0
        // and the details grid is empty.
        frmRegistration::ShowForm(m->autumn);
        QCOMPARE(form(), first);
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Registration - Autumn"));
        QCOMPARE(label("lblShooterCount"), QStringLiteral("0 Shooters Registered"));
        QCOMPARE(form()->matchesGrid()->rowCount(), 0);
    }

    void unknownShootWarns()
    {
        test::MessageScope msgs;
        // No shoot has this key, so exactly one message is shown and the title carries no shoot
        // name.
        frmRegistration::ShowForm(fx::key('F', 1));
        QCOMPARE(msgs->titles(), QStringList({"Error Opening Shoot Record"}));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Shoot Record not found!"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("Shoot Registration"));
        // Nothing loaded: Add and Remove do nothing.
        test::PickerAnswers pickers;
        click("cmdAdd");
        click("cmdRemoveShooter");
        QVERIFY(pickers.asked.isEmpty());
        QCOMPARE(msgs->shown.size(), 1);
    }

    // Add: picker (New answered as "NEW"), confirmation, one row per agg,
    // the new shooter current.
    void addShooter()
    {
        frmRegistration::ShowForm(m->spring);
        test::MessageScope msgs;
        test::PickerAnswers pickers;
        // One picker answer and one Yes are queued, and then a single click uses both of them.
        pickers << m->carl;
        msgs->answer(true);
        click("cmdAdd");
        QCOMPARE(pickers.asked.size(), 1);
        const DialogRequest& r = pickers.asked.first();
        QCOMPARE(r.title, QStringLiteral("Shooters"));
        QCOMPARE(r.prompt, QStringLiteral("Select a Shooter"));
        // Both flags are set, so the picker can answer "NEW"; newShooterCancelled exercises that
        // path.
        QCOMPARE(r.args.value("returnNewFlag").toBool(), true);
        QCOMPARE(r.args.value("showNewButton").toBool(), true);
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Add Shooter"));
        QCOMPARE(msgs->last()->prompt, QStringLiteral("Add Oakes, Al Jr?"));
        // Carl gets one row per Spring agg, which is 3, and no rows in Autumn.
        QCOMPARE(fx::rowsOf(m->carl, m->spring), 3);
        QCOMPARE(fx::rowsOf(m->carl, m->autumn), 0);
        QCOMPARE(label("lblShooterCount"), QStringLiteral("1 Shooters Registered"));
        QCOMPARE(form()->shooterKey(), m->carl);
        QCOMPARE(label("lblShooterName"), QStringLiteral("Oakes, Al Jr"));
        QCOMPARE(form()->matchesGrid()->rowCount(), 3);

        // Again: refused, nothing inserted.
        pickers << m->carl;
        click("cmdAdd");
        QCOMPARE(msgs->last()->title, QStringLiteral("Shooter Already Registered"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Oakes, Al Jr has already been registered. Please select another shooter."));
        QCOMPARE(fx::rowsOf(m->carl, m->spring), 3);

        // Declined, and nothing chosen: nothing added.
        pickers << m->amos;
        msgs->answer(false);
        click("cmdAdd");
        click("cmdAdd");
        QCOMPARE(fx::rowsOf(m->amos, m->spring), 0);
        QVERIFY(!msgs->ranDry);
    }

    // New in the picker opens the new-shooter dialog; cancelling it adds
    // nothing and asks nothing.
    void newShooterCancelled()
    {
        frmRegistration::ShowForm(m->spring);
        test::MessageScope msgs;
        test::PickerAnswers pickers;
        // The picker answers "NEW", which must open the frmShooterPopup dialog.
        pickers << QStringLiteral("NEW");
        bool opened = false;
        test::onNextModal([&](QWidget* dlg) {
            opened = dlg->objectName() == QLatin1String("frmShooterPopup");
            // The dialog's own Cancel is clicked if it has one, and reject() ends the dialog if it
            // is still open.
            if (auto* cancel = dlg->findChild<QPushButton*>(QStringLiteral("cmdCancel")))
                cancel->click();
            if (dlg->isVisible())
                qobject_cast<QDialog*>(dlg)->reject();
        });
        click("cmdAdd");
        QVERIFY(opened);
        // Not one Matches row exists, and the add confirmation was never asked.
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches"), 0);
        QVERIFY(!msgs->anyTitled("Confirm Add Shooter"));
    }

    // Remove deletes his rows of this shoot only; the agg details never
    // register him again, however the list moves afterwards.
    void removeShooter()
    {
        // Bart is also registered in Autumn, to check that removal stays within Spring.
        for (const QString& s : {m->amos, m->bart})
            QVERIFY(RegisterShooterFor(s));
        QVERIFY(RegisterShooter(m->autumn, m->bart));
        frmRegistration::ShowForm(m->spring);
        // Brand sorts first, so Bart is the current shooter when the window opens.
        QCOMPARE(form()->shooterKey(), m->bart);
        test::MessageScope msgs;
        // The first Remove is answered No, so his 3 rows stay.
        msgs->answer(false);
        click("cmdRemoveShooter");
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 3);
        msgs->answer(true);
        click("cmdRemoveShooter");
        QCOMPARE(msgs->last()->title, QStringLiteral("Confirm Removal of Shooter"));
        QCOMPARE(msgs->last()->prompt,
                 QStringLiteral("Are you sure you want to remove Brand, Bo?\r\n\r\nThis will remove all of the "
                                "shooter's match data for this shoot."));
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 0);
        QCOMPARE(fx::rowsOf(m->bart, m->autumn), 1);
        QCOMPARE(label("lblShooterCount"), QStringLiteral("1 Shooters Registered"));
        // Moving to the first row and to the last row after the removal must not bring back his
        // Spring rows.
        form()->registrationGrid()->moveFirst();
        form()->registrationGrid()->moveLast();
        QCOMPARE(fx::rowsOf(m->bart, m->spring), 0);
        msgs->answer(true);
        // This removes Amos, the only shooter left.
        click("cmdRemoveShooter");
        QCOMPARE(label("lblShooterCount"), QStringLiteral("0 Shooters Registered"));
        // The join counts every Matches row whose agg belongs to Spring, whoever the shooter is.
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
                           "WHERE Agg.gShootKey = ?",
                           {m->spring}),
                 0);
        // An empty list: nothing asked.
        click("cmdRemoveShooter");
        // The Remove click on the empty list must not ask anything, and ranDry must stay false.
        QVERIFY(!msgs->ranDry);
    }

    void headerClickSorts()
    {
        // registerAllIn puts all three shooters into Spring.
        QVERIFY(m->registerAllIn(m->spring));
        frmRegistration::ShowForm(m->spring);
        DbGrid* g = form()->registrationGrid();
        // Emitting headClick with a column index sorts the list by that column, and the caption
        // names the column.
        emit g->headClick(g->columnIndex("FirstName"));
        QCOMPARE(g->caption(), QStringLiteral("Shooter Registration Sorted by First Name"));
        QCOMPARE(listed(), QStringList({"Oakes, Amos", "Brand, Bo", "Oakes, Al Jr"}));
        emit g->headClick(g->columnIndex("ShooterName"));
        QCOMPARE(listed(), QStringList({"Brand, Bo", "Oakes, Amos", "Oakes, Al Jr"}));
    }

    // Adding and removing in a list sorted by a column: the grid shows what
    // the list read again shows, the shooter added current and his name
    // whole, the first shooter current after a removal.
    void listFollowsAddsAndRemovals()
    {
        // The long first name checks that the name column widens enough to show the name whole.
        const QString dee = fx::addShooter(fx::key('B', 4), "Aalto", "Dee-Annabelle-Marguerite", {}, {});
        QVERIFY(RegisterShooterFor(m->amos));
        frmRegistration::ShowForm(m->spring);
        DbGrid* g = form()->registrationGrid();
        emit g->headClick(g->columnIndex("FirstName"));
        // A second FirstName header click reads the list again; an unchanged list and unchanged
        // current shooter show that the update after each add matches a fresh read.
        auto shownAfterReading = [&] {
            const QStringList now = listed();
            const QString current = form()->shooterKey();
            emit g->headClick(g->columnIndex("FirstName")); // reads the list again
            return listed() == now && form()->shooterKey() == current;
        };
        const int nameColumn = g->columnIndex("ShooterName");
        test::MessageScope msgs;
        test::PickerAnswers pickers;
        // Each pair gives the shooter key and the name the list is expected to show for that
        // shooter.
        const QList<QPair<QString, QString>> added{
            {m->carl, "Oakes, Al Jr"}, {dee, "Aalto, Dee-Annabelle-Marguerite"}, {m->bart, "Brand, Bo"}};
        for (const auto& [key, name] : added) {
            pickers << key;
            msgs->answer(true);
            click("cmdAdd");
            QCOMPARE(form()->shooterKey(), key);
            QCOMPARE(listed().value(g->row()), name);
            QCOMPARE(g->view(0)->currentIndex().row(), g->row());
            // The column width is in twips and ColumnNeed gives pixels, so the pixel need is
            // scaled by TwipsPerPixel before the comparison.
            QVERIFY(g->columnWidth(nameColumn) >= ui::ColumnNeed(g, nameColumn) * TwipsPerPixel);
            QVERIFY2(shownAfterReading(), qPrintable(listed().join('|')));
        }
        QCOMPARE(listed(), QStringList({"Oakes, Amos", "Brand, Bo", "Oakes, Al Jr", "Aalto, Dee-Annabelle-Marguerite"}));
        QCOMPARE(label("lblShooterCount"), QStringLiteral("4 Shooters Registered"));

        // The last row, Dee, is removed; afterwards the first row, Amos, becomes current.
        g->moveLast();
        msgs->answer(true);
        click("cmdRemoveShooter");
        QCOMPARE(listed(), QStringList({"Oakes, Amos", "Brand, Bo", "Oakes, Al Jr"}));
        QCOMPARE(form()->shooterKey(), m->amos);
        QCOMPARE(g->row(), 0);
        QCOMPARE(label("lblShooterCount"), QStringLiteral("3 Shooters Registered"));
        QVERIFY(shownAfterReading());
    }

    // The list keys move the registration list also from the agg details;
    // Enter opens the picker from there.
    void keys()
    {
        QVERIFY(m->registerAllIn(m->spring));
        frmRegistration::ShowForm(m->spring);
        DbGrid* g = form()->registrationGrid();
        // Keys pressed in the agg details move the registration list as well.
        QTableView* details = form()->matchesGrid()->view(0);
        QCOMPARE(g->row(), 0);
        // Down in the details moves the list from row 0 to row 1, which is Amos.
        QTest::keyClick(details, Qt::Key_Down);
        QCOMPARE(g->row(), 1);
        QCOMPARE(form()->shooterKey(), m->amos);
        // With only three rows, Page Down from row 1 stops at row 2; the Down that follows cannot
        // go past it.
        QTest::keyClick(details, Qt::Key_PageDown);
        QCOMPARE(g->row(), 2);
        QTest::keyClick(g->view(0), Qt::Key_Down);
        QCOMPARE(g->row(), 2);
        // Page Up returns to row 0, and Up at row 0 stays there.
        QTest::keyClick(g->view(0), Qt::Key_PageUp);
        QCOMPARE(g->row(), 0);
        QTest::keyClick(g->view(0), Qt::Key_Up);
        QCOMPARE(g->row(), 0);
        test::PickerAnswers pickers;
        // Return in the details opens the shooter picker.
        QTest::keyClick(details, Qt::Key_Return);
        QCOMPARE(pickers.asked.size(), 1);
    }

    void listKeepsTheCurrentRowInView_data()
    {
        // The keys are QKeySequence strings, and a lastRow of -1 means only the visibility checks
        // are made.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("lastRow");
        QTest::newRow("Page Down") << QStringList{"PgDown"} << -1;
        // Four Page Downs reach row kMany - 1, the last of the 60 rows.
        QTest::newRow("Page Down to the end") << QStringList{"PgDown", "PgDown", "PgDown", "PgDown"} << kMany - 1;
        // Thirty Downs from row 0 end on row 30, which is beyond the rows first shown.
        QTest::newRow("Down past the rows shown") << QStringList(30, "Down") << 30;
        QTest::newRow("Page Down, Page Up") << QStringList{"PgDown", "PgDown", "PgUp"} << -1;
        QTest::newRow("to the end and Up back") << QStringList{"PgDown", "PgDown", "PgDown"} + QStringList(30, "Up")
                                                << -1;
        QTest::newRow("Home, End, Ctrl+Home, Ctrl+End")
            << QStringList{"PgDown", "End", "Home", "Ctrl+End", "Ctrl+Home"} << -1;
    }

    // Every move key, in the list or in the agg details: the current shooter's
    // row stands in view, highlighted, and his agg details show.
    void listKeepsTheCurrentRowInView()
    {
        QFETCH(QStringList, keys);
        QFETCH(int, lastRow);
        registerMany();
        frmRegistration::ShowForm(m->spring);
        DbGrid* g = form()->registrationGrid();
        // The list must hold more than two screens of rows so that paging really scrolls.
        QVERIFY(g->rowCount() > 2 * g->visibleRows());
        QVERIFY2(currentRowShown(), "on opening");
        // The same keys are sent in each of the two views, and each run starts from the first row.
        for (QTableView* v : {g->view(0), form()->matchesGrid()->view(0)}) {
            g->moveFirst();
            int farthest = 0;
            for (const QString& k : keys) {
                QTest::keySequence(v, QKeySequence(k));
                QVERIFY2(currentRowShown(), qPrintable(k + QStringLiteral(" in ") + v->parentWidget()->objectName()));
                farthest = std::max(farthest, g->row());
            }
            // The farthest row reached must lie beyond the rows that were visible at first, which
            // proves the view scrolled.
            QVERIFY(farthest >= g->visibleRows()); // past the rows first shown
            if (lastRow >= 0)
                QCOMPARE(g->row(), lastRow);
        }
    }

    // Add Shooter shows the shooter added in his place, wherever the list
    // stood: one sorted after every row shown, one before.
    void addShooterScrollsToHim()
    {
        registerMany();
        // Zyzzyva sorts after every Miller and Aardvark sorts before them, so the added rows land
        // at the last row and at row 0.
        const QString last = fx::addShooter(fx::key('D', 1), "Zyzzyva", "Zoe");
        const QString first = fx::addShooter(fx::key('D', 2), "Aardvark", "Abe");
        frmRegistration::ShowForm(m->spring);
        DbGrid* g = form()->registrationGrid();
        test::MessageScope msgs;
        test::PickerAnswers pickers;
        for (const QString& key : {last, first}) {
            pickers << key;
            msgs->answer(true);
            click("cmdAdd");
            QCOMPARE(form()->shooterKey(), key);
            QCOMPARE(g->row(), key == last ? g->rowCount() - 1 : 0);
            QVERIFY2(currentRowShown(), qPrintable(key));
        }
    }

    // The agg details' cursor stands on Comp No, Exclude or DQ only: on
    // opening, for each shooter shown, and after the keys and a click that
    // would take it to Date or Description.
    void aggDetailsCursorKeepsOffTheAggCells()
    {
        registerMany();
        frmRegistration::ShowForm(m->spring);
        DbGrid* d = form()->matchesGrid();
        QTableView* v = d->view(0);
        // The cursor cells are CompetitorNumber and the columns to its right, which are Exclude
        // and DQ.
        const int comp = d->columnIndex("CompetitorNumber");
        // The grid's column must be a cursor cell, and the view's current column must agree with
        // it.
        auto onACursorCell = [&] { return d->col() >= comp && v->currentIndex().column() == d->col(); };
        QVERIFY(onACursorCell());
        QCOMPARE(d->col(), comp);
        v->setFocus();
        // Left and Home would reach Date or Description, so after each key the cursor must have
        // been kept on a cursor cell.
        for (const char* k : {"Left", "Home", "Right", "Right", "End", "Left", "Left", "Left", "Down", "Right", "Up",
                              "Home"}) {
            QTest::keySequence(v, QKeySequence(QString::fromLatin1(k)));
            QVERIFY2(onACursorCell(), k);
        }
        QCOMPARE(d->col(), comp);
        // A click on the date of the last agg: that agg's Comp No.
        const int lastAgg = d->rowCount() - 1;
        // A click on the AggDate or Description cell of the last agg moves to that row but lands
        // on a cursor cell; setRow(0) then resets for the next click.
        for (int col : {d->columnIndex("AggDate"), d->columnIndex("Description")}) {
            const QPoint cell = v->visualRect(v->model()->index(lastAgg, col)).center();
            QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell);
            QVERIFY(onACursorCell());
            QCOMPARE(d->row(), lastAgg);
            d->setRow(0);
        }
        // A Comp No being typed is kept for its own agg when a click on
        // another agg's date moves on.
        test::typeIntoCell(v, QStringLiteral("207"));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(v->model()->index(lastAgg, d->columnIndex("AggDate"))).center());
        QVERIFY(onACursorCell());
        QCOMPARE(d->row(), lastAgg);
        // The typed value is stored exactly once, in row 0's agg; the last agg still shows 0, and
        // row 0 shows 207 again.
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber = 207 AND gShooterKey = ?",
                               {form()->shooterKey()}),
                 1);
        QCOMPARE(d->cellValue(comp).toInt(), 0);
        d->setRow(0);
        QCOMPARE(d->cellValue(comp).toInt(), 207);
        // Another shooter's details.
        QTest::keyClick(form()->registrationGrid()->view(0), Qt::Key_Down);
        QVERIFY(onACursorCell());
    }

    // A changed Comp No or Exclude is stored in that agg's row alone when the
    // list moves to another shooter.
    void aggDetailsChangeOneRow()
    {
        for (const QString& s : {m->amos, m->bart})
            QVERIFY(RegisterShooterFor(s));
        frmRegistration::ShowForm(m->spring);
        DbGrid* d = form()->matchesGrid();
        // Bart sorts first and is current, and his details row 0 is edited.
        d->setRow(0);
        QVERIFY(d->setCellValue(d->columnIndex("CompetitorNumber"), 207));
        QVERIFY(d->setCellValue(d->columnIndex("Exclude"), true));
        QVERIFY(d->dataChanged());
        // Moving the list on to Amos stores the pending edits.
        QTest::keyClick(form()->registrationGrid()->view(0), Qt::Key_Down);
        QCOMPARE(form()->shooterKey(), m->amos);
        // Details row 0 is the springAggs[1] row, and both changes land in that row alone; no
        // other Matches row has a nonzero Comp No or Exclude.
        QCOMPARE(test::countOf("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ? AND gShooterKey = ?",
                           {m->springAggs[1], m->bart}),
                 207);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber <> 0 OR \"Exclude\" <> 0"), 1);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE \"Exclude\" = 1 AND gAggKey = ?", {m->springAggs[1]}),
                 1);
    }

    // Edit Registration opens the shooter pop-up on the current shooter; with
    // no current shooter it does nothing.
    void editRegistration()
    {
        frmRegistration::ShowForm(m->spring);
        // With nobody listed there is no current shooter, so no dialog opens.
        click("cmdEditRegistration"); // nobody listed: no dialog
        QVERIFY(RegisterShooterFor(m->amos));
        // ShowForm is called again after registering, so the window reloads and Amos is listed.
        frmRegistration::ShowForm(m->spring);
        QString opened;
        QString last;
        test::onNextModal([&](QWidget* dlg) {
            opened = dlg->objectName();
            if (auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("txtLastName")))
                last = box->text();
            // Rejecting the dialog ends it, so the click can return.
            qobject_cast<QDialog*>(dlg)->reject();
        });
        click("cmdEditRegistration");
        QCOMPARE(opened, QStringLiteral("frmShooterPopup"));
        QCOMPARE(last, QStringLiteral("Oakes"));
    }

private:
    // 60 rows is enough to fill more than two screens of the list.
    static constexpr int kMany = 60;
    bool RegisterShooterFor(const QString& shooter) { return RegisterShooter(m->spring, shooter); }
    // More shooters in Spring than the list shows at once.
    void registerMany()
    {
        // The last names are Miller00 to Miller59, padded to two digits so that text order matches
        // the numeric order.
        for (int i = 0; i < kMany; ++i)
            QVERIFY(RegisterShooterFor(fx::addShooter(
                fx::key('C', i), QStringLiteral("Miller%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Al"))));
    }
    // The current shooter's row lies inside the list's view, highlighted,
    // and the agg details are his.
    static bool currentRowShown()
    {
        // All of the following must hold: the grid row is valid, the view's current index is on
        // that row, the ShooterName cell lies fully between the viewport's top and bottom, the
        // current cell is inside the viewport, the row is selected, and the form's shooter key
        // equals gShooterKey in the data source.
        DbGrid* g = form()->registrationGrid();
        QTableView* v = g->view(0);
        const int r = g->row();
        const QModelIndex current = v->currentIndex();
        const QRect rect = v->visualRect(v->model()->index(r, g->columnIndex(QStringLiteral("ShooterName"))));
        const QRect port = v->viewport()->rect();
        const bool shown = r >= 0 && current.row() == r && rect.top() >= port.top() && rect.bottom() <= port.bottom() &&
                           v->viewport()->rect().contains(v->visualRect(current)) &&
                           v->selectionModel()->isRowSelected(r, {}) &&
                           form()->shooterKey() == g->dataSource()->text(QStringLiteral("gShooterKey"));
        // On failure the row and its geometry are logged, so the message shows where the row
        // stood.
        if (!shown)
            qWarning() << "row" << r << "current" << current << rect << v->viewport()->rect();
        return shown;
    }
};

QTEST_MAIN(TestRegistrationWindow)
#include "tst_registrationwindow.moc"
