/*
 * Drives the shoot setup window through Qt Test. Each slot builds a fresh World of database rows
 * and opens the single frmShoot instance on a new or stored shoot. It then works the controls,
 * found by object name, and checks the controls, the edit modes and the stored rows. Message boxes
 * are answered from the queue in World::msgs, and input prompts through an installed dialog hook
 * or a handler for the next modal. cleanup runs after every slot: it deletes the window, drops the
 * hook and clears the active shoot globals, so no slot sees what another left. Temporary triggers
 * that abort inserts make writes fail so the error paths can be checked.
 */
#include "../shootfixture.h"
#include "common/activeshoot.h"
#include "platform/connection.h"
#include "platform/ui/datepicker.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/placement.h"
#include "setup/ui/shootwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QSqlQuery>
#include <QTest>

using namespace vl;
using namespace vl::test::shoot;

namespace {

// Finds a child of the current frmShoot instance by object name. A missing window or control stops
// the whole run through qFatal instead of failing one slot, so a renamed control shows up at once.
template <class T>
T* ctl(const QString& name)
{
    frmShoot* w = frmShoot::instance();
    T* c = w ? w->findChild<T*>(name) : nullptr;
    if (!c)
        qFatal("no control %s", qPrintable(name));
    return c;
}
// Typed shorthands over ctl for the control kinds the slots use most.
QPushButton* button(const QString& name) { return ctl<QPushButton>(name); }
QLineEdit* box(const QString& name) { return ctl<QLineEdit>(name); }
QComboBox* combo(const QString& name) { return ctl<QComboBox>(name); }
QListWidget* list(const QString& name) { return ctl<QListWidget>(name); }
// Item texts in row order, so a whole list can be compared with one QCOMPARE.
QStringList texts(QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
// Picks an entry by its visible text. On a miss, QVERIFY2 marks the slot failed and returns only
// from this helper, so the caller keeps running with the old choice.
void choose(QComboBox* c, const QString& text)
{
    const int i = c->findText(text);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
}
// Page indexes in tabShoot. Page 0 is where a new shoot opens; pages 1 and 2 stay disabled until
// the shoot is saved.
constexpr int kAggsTab = 1;
constexpr int kComboAggsTab = 2;

// Opens the window on a stored shoot at one of its tabs.
frmShoot* openAt(const QString& shoot, int tab)
{
    // ShowForm comes first because ctl needs the instance it creates or reuses.
    frmShoot::ShowForm(shoot);
    ctl<QTabWidget>("tabShoot")->setCurrentIndex(tab);
    return frmShoot::instance();
}
void selectIn(QListWidget* l, int row)
{
    // Sets both the current row and the selection. The move buttons do nothing without a selected
    // item, as comboAggsThroughTheTab checks.
    l->setCurrentRow(row);
    l->item(row)->setSelected(true);
}

// A program folder of its own holding a shoot with a range, an organisation
// and a region, two aggs with three registered shooters, and one combination
// agg; the boxes shown meanwhile are answered from msgs.
struct World {
    // Each World gets its own folder, so each slot starts from its own database.
    test::ProgramFolder folder;
    test::MessageScope msgs;
    // Keys returned by the add helpers; slots compare stored key columns against them.
    QString range12, range20, org, org2, north, south, east, lv, hv, shoot, aggA, aggB, combo;
    QStringList shooters;
    World()
    {
        // The second argument is the range's bench count. Choosing Eagle Valley later fills the
        // last bench and the bench count with 12.
        range12 = addRange("Eagle Valley", 12);
        // Added second but listed first, because the range box sorts by name.
        range20 = addRange("Big Sky", 20);
        org = addOrg("Benchrest Org");
        org2 = addOrg("Other Org");
        // North and South belong to the first organisation and East to the second, so switching
        // organisation changes the region list from two entries to one.
        north = addRegion(org, "North");
        south = addRegion(org, "South");
        east = addRegion(org2, "East");
        lv = addAggType("LV1", "100 Yard Light Varmint");
        hv = addAggType("HV1", "100 Yard Heavy Varmint");
        shoot = addShoot("Spring Fling");
        // The stored bench range 2 to 11 differs from the range's 12 benches, so loading can show
        // that the stored values win.
        db::exec("UPDATE Shoot SET gRangeKey = ?, gOrgKey = ?, gRegionKey = ?, FirstBench = 2, LastBench = 11 "
                 "WHERE gShootKey = ?",
                 {range12, org, south, shoot});
        // Agg A is Light Varmint on the start date with a match count of 5; agg B is Heavy Varmint
        // the next day.
        aggA = addAgg(shoot, lv, "2024-06-05", 5);
        aggB = addAgg(shoot, hv, "2024-06-06", 8);
        // Three shooters are each registered in both aggs with their index, giving six Matches
        // rows. The agg tests count these, and a new agg copies the indexes 0, 1 and 2 into
        // FlagRotation.
        for (int i = 0; i < 3; ++i) {
            shooters << addShooter(QStringLiteral("S%1").arg(i));
            registerIn(aggA, shooters.last(), i);
            registerIn(aggB, shooters.last(), i);
        }
        // The combination agg Grand holds only agg A. Its tab therefore starts with Light Varmint
        // as a member and Heavy Varmint available.
        combo = insertReturningKey("ComboAgg", "gComboAggKey",
                                   "INSERT INTO ComboAgg (gShootKey, Name) VALUES (?, 'Grand')", {shoot});
        db::exec("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)", {combo, aggA});
    }
};

} // namespace

class TestShootWindow : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after every test function and every data row, whether the slot passed or
    // not.
    void cleanup()
    {
        // The window is a single instance; deleting it makes the next ShowForm build a fresh one.
        delete frmShoot::instance();
        // An empty hook removes the one comboAggsThroughTheTab installs.
        installDialogHook({});
        // The globals are set by SetActiveShoot or by closing with the active box ticked.
        gsActiveShootKey.clear();
        gsActiveShootName.clear();
    }

    // A new shoot opens empty: benches 1 to 1, no range or organisation, the region box locked
    // until an organisation is picked, and both later pages locked until the first save.
    void newShootOpensEmpty()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>();
        QVERIFY(w);
        QCOMPARE(w->objectName(), QStringLiteral("frmShoot"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Shoot"));
        QCOMPARE(w->shootEditMode(), EditorMode::New);
        QVERIFY(!w->shootChanged());
        QCOMPARE(box("txtFirstBench")->text(), QStringLiteral("1"));
        QCOMPARE(box("txtLastBench")->text(), QStringLiteral("1"));
        QVERIFY(!button("cmdSave")->isEnabled());
        QVERIFY(!button("cmdCancel")->isEnabled());
        QVERIFY(!button("cmdDelete")->isVisible());
        QCOMPARE(combo("cboRange")->currentIndex(), -1);
        QCOMPARE(combo("cboOrg")->currentIndex(), -1);
        QVERIFY(!combo("cboRegion")->isEnabled());
        QCOMPARE(combo("cboUnits")->currentText(), QStringLiteral("English"));
        QCOMPARE(ctl<DatePicker>("dtpStart")->date(), QDate::currentDate());
        auto* tabs = ctl<QTabWidget>("tabShoot");
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabEnabled(1));
        QVERIFY(!tabs->isTabEnabled(2));
        QCOMPARE(combo("cboRange")->count(), 2);
        // Big Sky comes first although Eagle Valley was added first.
        QCOMPARE(combo("cboRange")->itemText(0), QStringLiteral("Big Sky")); // by name
        QVERIFY(world.msgs->shown.isEmpty());
    }

    // Save checks its rules one at a time, each refusal showing a box and focusing a control:
    // range first, then region, then the bench range. The name is trimmed into the box on every
    // press.
    void savingANewShootWalksTheRules()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>();
        box("txtShootName")->setText("  Summer Shoot  ");
        // The title follows the typed text untrimmed, with the prefix added in front.
        QCOMPARE(w->windowTitle(), QStringLiteral("  Summer Shoot  ").prepend("Shoot - "));
        QVERIFY(button("cmdSave")->isEnabled());
        QVERIFY(button("cmdCancel")->isEnabled());
        // Typing into a new shoot enables Save and Cancel but leaves the mode New.
        QCOMPARE(w->shootEditMode(), EditorMode::New);

        button("cmdSave")->click();
        QCOMPARE(box("txtShootName")->text(), QStringLiteral("Summer Shoot")); // trimmed into the box
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Range Selection Required"));
        // The refusal moves the focus to the box that needs a value.
        QCOMPARE(w->focusWidget(), combo("cboRange"));
        QVERIFY(w->shootKey().isEmpty());

        choose(combo("cboRange"), "Eagle Valley");
        QCOMPARE(box("txtLastBench")->text(), QStringLiteral("12"));
        QCOMPARE(box("txtBenches")->text(), QStringLiteral("12"));
        choose(combo("cboOrg"), "Benchrest Org");
        QVERIFY(combo("cboRegion")->isEnabled());
        QCOMPARE(combo("cboRegion")->count(), 2);
        button("cmdSave")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Region Selection Required"));
        QCOMPARE(world.msgs->last()->prompt, QStringLiteral("You must select a Region!"));
        // A missing region focuses the organisation box, not the region box.
        QCOMPARE(w->focusWidget(), combo("cboOrg"));
        choose(combo("cboRegion"), "North");
        // Another organisation clears the region choice.
        choose(combo("cboOrg"), "Other Org");
        // The North choice is dropped because Other Org only has East, so the list now holds 1
        // entry.
        QCOMPARE(combo("cboRegion")->currentIndex(), -1);
        QCOMPARE(combo("cboRegion")->count(), 1);
        button("cmdSave")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Region Selection Required"));
        choose(combo("cboRegion"), "East");
        // First bench 12 with last bench 12 is refused as a bench range; first bench 3 is accepted
        // below.
        box("txtFirstBench")->setText("12");
        button("cmdSave")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Valid Bench Range Required"));
        QCOMPARE(w->focusWidget(), box("txtFirstBench"));
        box("txtFirstBench")->setText("3");
        // The box count is taken before the click; an unchanged count afterwards means Save raised
        // no box and went through.
        const int shown = int(world.msgs->shown.size());
        button("cmdSave")->click();
        QCOMPARE(world.msgs->shown.size(), shown);
        // A successful save gives the shoot a key, returns to View mode and unlocks both later
        // pages and New Agg.
        QCOMPARE(w->shootKey().size(), 38);
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        QVERIFY(!w->shootChanged());
        QVERIFY(!button("cmdSave")->isEnabled());
        QVERIFY(ctl<QTabWidget>("tabShoot")->isTabEnabled(1));
        QVERIFY(ctl<QTabWidget>("tabShoot")->isTabEnabled(2));
        QVERIFY(button("cmdNewAgg")->isEnabled());
        QSqlQuery q = db::exec("SELECT ShootName, gRegionKey, Benches, FirstBench, LastBench FROM Shoot "
                                     "WHERE gShootKey = ?",
                                     {w->shootKey()});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Summer Shoot"));
        QCOMPARE(q.value(1).toString(), world.east);
        // Benches comes from the chosen range (12); the first and last bench come from the boxes
        // (3 and 12).
        QCOMPARE(q.value(2).toInt(), 12);
        QCOMPARE(q.value(3).toInt(), 3);
        QCOMPARE(q.value(4).toInt(), 12);
    }

    // With nothing stored to go back to, Cancel keeps the typed text but clears the changed state.
    void cancelOnANeverSavedShootKeepsTheText()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>();
        box("txtShootName")->setText("Typed");
        // Answers are queued before the click because the box is answered as soon as it is shown.
        world.msgs->answer(false);
        button("cmdCancel")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Confirm Cancel"));
        // No keeps the change pending.
        QVERIFY(w->shootChanged());
        world.msgs->answer(true);
        button("cmdCancel")->click();
        QCOMPARE(box("txtShootName")->text(), QStringLiteral("Typed"));
        QCOMPARE(w->shootEditMode(), EditorMode::New);
        // After Yes the mode stays New while Save and Cancel are disabled again.
        QVERIFY(!button("cmdSave")->isEnabled());
        QVERIFY(!button("cmdCancel")->isEnabled());
    }

    // Keys compare in any letter case, as the database compares them: a
    // shoot whose keys are spelled in lower case (an import from elsewhere)
    // shows its range, organisation and region; an end date before the
    // start date saves.
    void keysInAnyCaseAndDatesInAnyOrder()
    {
        World world;
        // SQLite's lower() rewrites the three stored keys. The end date 2024-06-01 is set before
        // the stored start date of 2024-06-05.
        db::exec("UPDATE Shoot SET gRangeKey = lower(gRangeKey), gOrgKey = lower(gOrgKey), gRegionKey = "
                 "lower(gRegionKey), EndDate = '2024-06-01' WHERE gShootKey = ?",
                 {world.shoot});
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        QCOMPARE(combo("cboRange")->currentText(), QStringLiteral("Eagle Valley"));
        QCOMPARE(combo("cboOrg")->currentText(), QStringLiteral("Benchrest Org"));
        QCOMPARE(combo("cboRegion")->currentText(), QStringLiteral("South"));
        box("txtShootName")->setText(QStringLiteral("Spring Fling Again"));
        // Clearing first makes titles() hold only what this save shows; an empty list means no
        // refusal.
        world.msgs->clear();
        button("cmdSave")->click();
        QCOMPARE(world.msgs->titles(), QStringList());
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        QCOMPARE(db::scalar("SELECT EndDate FROM Shoot WHERE gShootKey = ?", {world.shoot}).toString(),
                 QStringLiteral("2024-06-01"));
    }

    // Dates the boxes did not offer before (a shoot from a file may carry
    // any year a date column holds) stand in the boxes as stored and are
    // saved back unchanged with an unrelated change.
    void storedDatesSurviveASave_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("start in 1700") << "1700-01-01" << "2024-06-07";
        QTest::newRow("start in year 1") << "0001-01-01" << "2024-06-07";
        QTest::newRow("end on the last day of 9999") << "2024-06-05" << "9999-12-31";
    }
    void storedDatesSurviveASave()
    {
        // One row per date pair; the shoot name is the only field changed before the save.
        QFETCH(QString, start);
        QFETCH(QString, end);
        World world;
        db::exec("UPDATE Shoot SET StartDate = ?, EndDate = ? WHERE gShootKey = ?", {start, end, world.shoot});
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        QCOMPARE(ctl<DatePicker>("dtpStart")->date(), QDate::fromString(start, Qt::ISODate));
        QCOMPARE(ctl<DatePicker>("dtpEnd")->date(), QDate::fromString(end, Qt::ISODate));
        box("txtShootName")->setText(QStringLiteral("Spring Fling Renamed"));
        world.msgs->clear();
        button("cmdSave")->click();
        QCOMPARE(world.msgs->titles(), QStringList());
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        QSqlQuery q = db::exec("SELECT ShootName, StartDate, EndDate FROM Shoot WHERE gShootKey = ?", {world.shoot});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Spring Fling Renamed"));
        // The stored text must come back exactly, so dates far outside the usual years survive the
        // round trip.
        QCOMPARE(q.value(1).toString(), start);
        QCOMPARE(q.value(2).toString(), end);
    }

    // A stored shoot opens in View mode with its stored values, its aggs in the grid and Save off
    // until something changes.
    void existingShootLoadsInViewMode()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        QVERIFY(!w->shootChanged());
        QCOMPARE(w->windowTitle(), QStringLiteral("Shoot - Spring Fling"));
        QCOMPARE(combo("cboRange")->currentText(), QStringLiteral("Eagle Valley"));
        QCOMPARE(combo("cboRegion")->currentText(), QStringLiteral("South"));
        QCOMPARE(box("txtFirstBench")->text(), QStringLiteral("2"));
        QCOMPARE(box("txtLastBench")->text(), QStringLiteral("11")); // stored, not the range's count
        QCOMPARE(ctl<DatePicker>("dtpStart")->date(), QDate(2024, 6, 5));
        QCOMPARE(ctl<DatePicker>("dtpEnd")->date(), QDate(2024, 6, 7));
        QVERIFY(button("cmdDelete")->isEnabled());
        QVERIFY(!button("cmdSave")->isEnabled());
        auto* grid = ctl<DbGrid>("dbgAgg");
        QCOMPARE(grid->rowCount(), 2);
        QVERIFY(grid->isEnabled());
        // The first three grid columns are hidden both in DbGrid's own flag and in the table view.
        for (int c : {0, 1, 2}) {
            QVERIFY(!grid->columnVisible(c));
            QVERIFY(grid->view()->isColumnHidden(c));
        }
        QCOMPARE(grid->columnCaption(3), QStringLiteral("Date"));
        QCOMPARE(grid->view()->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Date"));
        QCOMPARE(grid->columnCaption(5), QStringLiteral("Dist"));
        // The stored start date of agg A, 2024-06-05, shows as 06/05/2024 in row 0.
        QCOMPARE(grid->view()->model()->index(0, 3).data().toString(), QStringLiteral("06/05/2024"));
        QVERIFY(grid->view()->columnWidth(4) > grid->view()->columnWidth(5)); // in proportion to the fields
        QCOMPARE(button("cmdEditSaveAgg")->text(), QStringLiteral("&Edit Agg"));
        QCOMPARE(button("cmdCancelDeleteAgg")->text(), QStringLiteral("&Delete Agg"));
        QVERIFY(button("cmdEditSaveAgg")->isEnabled());
        QVERIFY(!combo("cboAggType")->isEnabled());
        QVERIFY(world.msgs->shown.isEmpty());

        // The program setting the dates is no change; the user's keyboard is one.
        auto* start = ctl<DatePicker>("dtpStart");
        // Key Up on the day section moves the 5th to the 6th. Because it comes from the keyboard,
        // the shoot switches to Edit mode.
        start->setSelectedSection(QDateTimeEdit::DaySection);
        QTest::keyClick(start, Qt::Key_Up);
        QCOMPARE(start->date(), QDate(2024, 6, 6));
        QCOMPARE(w->shootEditMode(), EditorMode::Edit);
        QVERIFY(w->shootChanged());
        // The agg date picker takes the new start date as its minimum, and its own date,
        // previously the 5th, is raised to match.
        QCOMPARE(ctl<DatePicker>("dtpAggDate")->minimumDate(), QDate(2024, 6, 6));
        QCOMPARE(ctl<DatePicker>("dtpAggDate")->date(), QDate(2024, 6, 6));
        QVERIFY(button("cmdCancel")->isEnabled());
        // Yes to the cancel question restores the stored start date and View mode.
        world.msgs->answer(true);
        button("cmdCancel")->click();
        QCOMPARE(start->date(), QDate(2024, 6, 5));
        QCOMPARE(w->shootEditMode(), EditorMode::View);
    }

    // A date typed after a click on its day is the user's change: the shoot
    // is in edit mode and the agg date keeps to the new bounds.
    void typedDateIsAUserChange()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        // The window must be on screen before the click position can be taken from the line edit's
        // geometry.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        auto* end = ctl<DatePicker>("dtpEnd");
        auto* edit = end->findChild<QLineEdit*>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), QStringLiteral("06/07/2024"));
        const QFontMetrics fm(edit->font());
        // The x offset skips the contents margin, 2 pixels, and the width of the month, the slash
        // and the first day digit. The click therefore lands in the day section, and the typed 09
        // replaces day 07 to give June 9.
        const int x = edit->contentsRect().left() + 2 + fm.horizontalAdvance(QStringLiteral("06/0"));
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(x, edit->height() / 2));
        // Keys go to whatever took the focus from the click, which is the picker's own editor.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("09"));
        QCOMPARE(end->date(), QDate(2024, 6, 9));
        QCOMPARE(w->shootEditMode(), EditorMode::Edit);
        QVERIFY(button("cmdSave")->isEnabled());
        // The agg date's maximum follows the new end date.
        QCOMPARE(ctl<DatePicker>("dtpAggDate")->maximumDate(), QDate(2024, 6, 9));
        QVERIFY(world.msgs->shown.isEmpty());
    }

    void pastedNameIsFiltered()
    {
        World world;
        frmShoot::ShowForm();
        QLineEdit* name = box("txtShootName");
        // The pasted text mixes characters the box keeps (letters, digits, spaces, hyphen,
        // apostrophe, underscore, parentheses) with ones it drops (colon, slashes, dot, comma,
        // equals sign, question mark, percent, asterisk, bar, quote, angle brackets).
        QApplication::clipboard()->setText(QStringLiteral("Day 1: A/B\\C.d,e=f?g%h*i|j\"k<l>m - O'Neil_(x)"));
        QTest::keySequence(name, QKeySequence::Paste); // the user pastes with the keyboard
        QCOMPARE(name->text(), QStringLiteral("Day 1 ABCdefghijklm - O'Neil_(x)"));
        name->clear();
        // Typed keys pass the same filter: the dot and slash are dropped from a.b/c.
        QTest::keyClicks(name, "a.b/c");
        QCOMPARE(name->text(), QStringLiteral("abc"));
    }

    // Closing an unsaved new shoot asks up to three questions in a fixed order, and any No stops
    // the close at once.
    void closeAsksInOrder()
    {
        World world;
        frmShoot::ShowForm();
        box("txtShootName")->setText("Typed");
        QPointer<frmShoot> w = frmShoot::instance();
        const QString abandon = "Abandon Changes?";
        const QString noAggs =
            "No Aggs have been added to this shoot. Are you sure you want to close without adding Aggs?";
        const QString noCombos = "No Combination Aggs have been added to this shoot. Are you sure you want to close "
                                 "without adding Combination Aggs?";
        // Each No keeps the window open and asks nothing more.
        for (int stop = 0; stop < 3; ++stop) {
            world.msgs->clear();
            for (int i = 0; i < stop; ++i)
                world.msgs->answer(true);
            world.msgs->answer(false);
            // A refused close returns false, and the QPointer shows the window still exists.
            QVERIFY(!w->close());
            QVERIFY(w);
            QCOMPARE(world.msgs->shown.size(), stop + 1);
        }
        // msgs was cleared at the start of each round, so shown holds the last round, where all
        // three questions were asked.
        QCOMPARE(world.msgs->shown[0].prompt, abandon);
        QCOMPARE(world.msgs->shown[0].title, QStringLiteral("Confirm Cancel"));
        QCOMPARE(world.msgs->shown[1].prompt, noAggs);
        QCOMPARE(world.msgs->shown[1].title, QStringLiteral("Shoot Setup Incomplete"));
        QCOMPARE(world.msgs->shown[2].prompt, noCombos);
        QCOMPARE(world.msgs->shown[2].title, QStringLiteral("Shoot Setup Incomplete"));
        world.msgs->clear();
        world.msgs->answer(true);
        world.msgs->answer(true);
        world.msgs->answer(true);
        QVERIFY(w->close());
        // Runs pending deferred deletions, so the QPointer can show the window is gone and the
        // single instance is cleared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        QVERIFY(!frmShoot::instance());

        // A complete shoot closes without a question.
        frmShoot::ShowForm(world.shoot);
        world.msgs->clear();
        QVERIFY(frmShoot::instance()->close());
        QVERIFY(world.msgs->shown.isEmpty());
    }

    // Esc behaves as Cancel with its confirmation, and Return behaves as Close with its questions,
    // wherever the focus is.
    void enterClosesAndEscCancels()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        QTest::keyClicks(box("txtShootName"), "X");
        QCOMPARE(w->shootEditMode(), EditorMode::Edit);
        world.msgs->answer(true);
        // Yes to Confirm Cancel restores the stored name and returns to View mode.
        QTest::keyClick(box("txtShootName"), Qt::Key_Escape);
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Confirm Cancel"));
        QCOMPARE(box("txtShootName")->text(), QStringLiteral("Spring Fling"));
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        // A typed digit in the first bench box is a fresh change, so the close triggered by Return
        // asks about it.
        QTest::keyClicks(box("txtFirstBench"), "0");
        world.msgs->clear();
        world.msgs->answer(false);
        QTest::keyClick(box("txtFirstBench"), Qt::Key_Return);
        QCOMPARE(world.msgs->titles(), QStringList{"Confirm Cancel"}); // the close asked about the change
        // No to the question keeps the window.
        QVERIFY(frmShoot::instance());

        // Enter on a button that has the focus is still Close: it does not
        // press that button.
        w->window()->activateWindow();
        // The window must be active before setFocus takes effect; QTRY_COMPARE waits until it
        // does.
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        button("cmdSave")->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button("cmdSave")));
        world.msgs->clear();
        world.msgs->answer(false);
        QTest::keyClick(button("cmdSave"), Qt::Key_Return);
        QCOMPARE(world.msgs->titles(), QStringList{"Confirm Cancel"});
        QCOMPARE(w->shootEditMode(), EditorMode::Edit); // not saved
        // countOf returns the first column of the first row, here the stored FirstBench of 2, so
        // Return did not save.
        QCOMPARE(countOf("SELECT FirstBench FROM Shoot WHERE gShootKey = ?", {world.shoot}), 2);
    }

    // Showing a new shoot in the open window drops every value of the previous one, pending edits
    // included, without asking.
    void reloadLeavesNothingOfThePreviousShoot()
    {
        World world;
        // Making the shoot active checks its box when it is shown.
        SetActiveShoot(world.shoot);
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        auto* tabs = ctl<QTabWidget>("tabShoot");
        tabs->setCurrentIndex(2);
        QCOMPARE(texts(list("lstComboAggs")), QStringList{"Grand"});
        QCOMPARE(list("lstComboAggComponents")->count(), 1);
        QVERIFY(ctl<QCheckBox>("chkMakeActive")->isChecked());
        tabs->setCurrentIndex(1);
        // An agg edit and a shoot edit are left pending before the switch.
        button("cmdEditSaveAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::Edit);
        box("txtMatches")->setText("8");
        box("txtShootName")->setText("Unsaved change");

        frmShoot::ShowForm(); // a new shoot in the same window, no question
        QCOMPARE(frmShoot::instance(), w);
        QVERIFY(world.msgs->shown.isEmpty());
        QVERIFY(w->shootKey().isEmpty());
        QCOMPARE(w->shootEditMode(), EditorMode::New);
        QCOMPARE(w->aggEditMode(), EditorMode::View);
        QVERIFY(!w->aggChanged());
        QVERIFY(!w->shootChanged());
        QVERIFY(w->loadedAggKey().isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Shoot"));
        QVERIFY(box("txtShootName")->text().isEmpty());
        QCOMPARE(combo("cboRange")->currentIndex(), -1);
        QCOMPARE(combo("cboOrg")->currentIndex(), -1);
        QCOMPARE(combo("cboRegion")->count(), 0);
        QVERIFY(!combo("cboRegion")->isEnabled());
        QVERIFY(box("txtBenches")->text().isEmpty());
        QCOMPARE(box("txtLastBench")->text(), QStringLiteral("1"));
        QCOMPARE(tabs->currentIndex(), 0);
        QVERIFY(!tabs->isTabEnabled(1));
        QVERIFY(!tabs->isTabEnabled(2));
        QCOMPARE(ctl<DbGrid>("dbgAgg")->rowCount(), 0);
        QVERIFY(!ctl<DbGrid>("dbgAgg")->isEnabled());
        QVERIFY(!button("cmdEditSaveAgg")->isEnabled());
        QCOMPARE(list("lstComboAggs")->count(), 0);
        QCOMPARE(list("lstComboAggComponents")->count(), 0);
        QCOMPARE(list("lstAggs")->count(), 0);
        QVERIFY(!ctl<QCheckBox>("chkMakeActive")->isChecked());
        // The new shoot cannot be made active while another shoot is active.
        QVERIFY(!ctl<QCheckBox>("chkMakeActive")->isEnabled()); // another shoot is active

        // And back to the shoot, also unchanged in the database.
        frmShoot::ShowForm(world.shoot);
        QCOMPARE(w->shootKey(), world.shoot);
        QCOMPARE(box("txtShootName")->text(), QStringLiteral("Spring Fling"));
        QCOMPARE(ctl<DbGrid>("dbgAgg")->rowCount(), 2);
        // The pending match count 8 was never written; agg A still has 5.
        QCOMPARE(countOf("SELECT MatchCount FROM Agg WHERE gAggKey = ?", {world.aggA}), 5);
        QVERIFY(ctl<QCheckBox>("chkMakeActive")->isChecked());
    }

    // The box is checked when this shoot is the active one, and it can be changed only when no
    // shoot is active.
    void activeShootBox_data()
    {
        QTest::addColumn<QString>("active"); // "none", "this", "other"
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no shoot active") << "none" << false << true;
        QTest::newRow("this shoot active") << "this" << true << false;
        QTest::newRow("another shoot active") << "other" << false << false;
    }
    void activeShootBox()
    {
        QFETCH(QString, active);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        World world;
        // A second stored shoot serves as the other active shoot.
        const QString other = addShoot("Other");
        if (active == "this")
            SetActiveShoot(world.shoot);
        else if (active == "other")
            SetActiveShoot(other);
        frmShoot::ShowForm(world.shoot);
        auto* box = ctl<QCheckBox>("chkMakeActive");
        QCOMPARE(box->isChecked(), checked);
        QCOMPARE(box->isEnabled(), enabled);
        // The box is ticked only where it can be changed.
        if (enabled)
            box->setChecked(true);
        QVERIFY(frmShoot::instance()->close());
        // Ticked (by hand or because it is the active one): active on close.
        QCOMPARE(gsActiveShootKey, active == "other" ? other : world.shoot);
    }

    // A ticked box does not make a shoot active when the shoot has no agg.
    void tickedBoxNeedsAnAgg()
    {
        World world;
        const QString bare = addShoot("No aggs yet");
        frmShoot::ShowForm(bare);
        ctl<QCheckBox>("chkMakeActive")->setChecked(true);
        // Two Yes answers are queued so the close goes through its questions.
        world.msgs->answer(true);
        world.msgs->answer(true);
        QVERIFY(frmShoot::instance()->close());
        QVERIFY(gsActiveShootKey.isEmpty());
    }

    // A new agg gets one Matches row for each registered shooter, carrying that shooter's index
    // into FlagRotation.
    void newAggMakesScoreRowsForRegisteredShooters()
    {
        World world;
        frmShoot* w = openAt(world.shoot, kAggsTab);
        button("cmdNewAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::New);
        // In New mode the agg buttons become Save and Cancel, and New Agg is locked.
        QCOMPARE(button("cmdEditSaveAgg")->text(), QStringLiteral("&Save Agg"));
        QCOMPARE(button("cmdCancelDeleteAgg")->text(), QStringLiteral("&Cancel"));
        QVERIFY(!button("cmdNewAgg")->isEnabled());
        QCOMPARE(ctl<DatePicker>("dtpAggDate")->date(), QDate(2024, 6, 5)); // the start date
        QVERIFY(box("txtMatches")->text().isEmpty());
        choose(combo("cboAggType"), "100 Yard Heavy Varmint");
        // Choosing a type fills the match count with 5.
        QCOMPARE(box("txtMatches")->text(), QStringLiteral("5"));
        // A count of 9 is refused outright; 6 is questioned instead, and No keeps the focus in the
        // count box.
        box("txtMatches")->setText("9");
        button("cmdEditSaveAgg")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Invalid Match Count"));
        QCOMPARE(w->aggEditMode(), EditorMode::New);
        box("txtMatches")->setText("6");
        world.msgs->answer(false);
        button("cmdEditSaveAgg")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Confirm Match Count"));
        QCOMPARE(w->focusWidget(), box("txtMatches"));
        // Neither the refusal nor the No wrote an agg.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 2);
        ctl<DatePicker>("dtpAggDate")->setDate(QDate(2024, 6, 7));
        ctl<QCheckBox>("chkWarmup")->setChecked(true);
        world.msgs->answer(true);
        button("cmdEditSaveAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::View);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 3);
        const QString added =
            db::scalar("SELECT gAggKey FROM Agg WHERE gAggKey NOT IN (?, ?)", {world.aggA, world.aggB}).toString();
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches WHERE gAggKey = ?", {added}), 3);
        // The three new rows carry the indexes 0, 1 and 2, whose sum is 3.
        QCOMPARE(countOf("SELECT SUM(FlagRotation) FROM Matches WHERE gAggKey = ?", {added}), 0 + 1 + 2);
        QCOMPARE(countOf("SELECT Warmup FROM Agg WHERE gAggKey = ?", {added}), 1);
        auto* grid = ctl<DbGrid>("dbgAgg");
        QCOMPARE(grid->rowCount(), 3);
        // The new agg is row 2 of the grid; column 8 shows the Warmup flag as a check box.
        QCOMPARE(grid->view()->model()->index(2, 8).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(button("cmdEditSaveAgg")->text(), QStringLiteral("&Edit Agg"));
        QVERIFY(!combo("cboAggType")->isEnabled());
    }

    // Save Agg pressed by its access key while a box of the agg has the
    // focus: the boxes go off, and the focus goes on to the next control
    // that takes it, inside the aggs page.
    void saveAggMovesTheFocusOn()
    {
        World world;
        frmShoot* w = openAt(world.shoot, kAggsTab);
        // The window has to be active so setFocus really moves the keyboard focus.
        QVERIFY(QTest::qWaitForWindowActive(w->window()));
        button("cmdNewAgg")->click();
        choose(combo("cboAggType"), "100 Yard Heavy Varmint");
        auto* date = ctl<DatePicker>("dtpAggDate");
        date->setFocus();
        QWidget* before = QApplication::focusWidget();
        // The focus may sit on the picker's inner editor rather than the picker itself, hence the
        // ancestor check.
        QVERIFY(before && (before == date || date->isAncestorOf(before)));
        button("cmdEditSaveAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::View);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus && focus->isEnabled());
        QVERIFY(w->isAncestorOf(focus));
        QVERIFY(focus != date && !date->isAncestorOf(focus));
    }

    // Each refused rule puts the focus on the box of its field, wherever it was.
    void refusedRuleFocusesItsBox_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("box");
        QTest::newRow("shoot name") << "name" << "Shoot Name Required" << "txtShootName";
        QTest::newRow("agg type") << "type" << "Agg Type Required" << "cboAggType";
        QTest::newRow("agg date") << "date" << "Invalid Agg Date" << "dtpAggDate";
        QTest::newRow("match count") << "count" << "Invalid Match Count" << "txtMatches";
    }
    void refusedRuleFocusesItsBox()
    {
        QFETCH(QString, rule);
        QFETCH(QString, title);
        QFETCH(QString, box);
        World world;
        // The name is typed and then cleared, so the shoot is changed but has no name. The focus
        // is put on the range box first, so the test shows it moves.
        if (rule == "name") {
            frmShoot::ShowForm();
            ::box("txtShootName")->setText("Typed");
            ::box("txtShootName")->clear();
            combo("cboRange")->setFocus();
            button("cmdSave")->click();
        } else {
            openAt(world.shoot, kAggsTab);
            button("cmdNewAgg")->click();
            // Every case except the type rule picks a type, so each save fails only on its own
            // rule.
            if (rule != "type")
                choose(combo("cboAggType"), "100 Yard Heavy Varmint");
            if (rule == "date")
                ctl<DatePicker>("dtpAggDate")->setDate(QDate(2024, 6, 4));
            if (rule == "count")
                ::box("txtMatches")->setText("0");
            // The focus is placed away from every checked box before the save.
            ctl<QCheckBox>("chkWarmup")->setFocus();
            button("cmdEditSaveAgg")->click();
        }
        QCOMPARE(world.msgs->last()->title, title);
        QCOMPARE(frmShoot::instance()->focusWidget(), ctl<QWidget>(box));
    }

    // A save that fails leaves the new shoot as it was, so pressing Save again completes it with
    // the same values.
    void failedShootSaveIsCompletedByTheNextSave()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>();
        box("txtShootName")->setText("Retry Shoot");
        choose(combo("cboRange"), "Eagle Valley");
        choose(combo("cboOrg"), "Benchrest Org");
        choose(combo("cboRegion"), "North");
        // The temporary trigger aborts every insert into Shoot with an SQLite error until it is
        // dropped.
        db::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Shoot BEGIN SELECT RAISE(ABORT, 'refused'); END");
        button("cmdSave")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Application Error"));
        // The error box names the procedure where the write failed.
        QVERIFY(world.msgs->last()->prompt.contains("Procedure SaveShootData"));
        QCOMPARE(w->shootEditMode(), EditorMode::New);
        QVERIFY(w->shootChanged());
        QVERIFY(w->shootKey().isEmpty());
        QVERIFY(!ctl<QTabWidget>("tabShoot")->isTabEnabled(1));
        db::exec("DROP TRIGGER refuse");
        button("cmdSave")->click();
        QCOMPARE(w->shootEditMode(), EditorMode::View);
        QCOMPARE(w->shootKey().size(), 38);
        // Exactly one row afterwards: the failed attempt left nothing behind.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot WHERE ShootName = 'Retry Shoot'"), 1);
        QCOMPARE(db::scalar("SELECT gRegionKey FROM Shoot WHERE gShootKey = ?", {w->shootKey()}).toString(),
                 world.north);
    }

    void matchCountTakesOneDigit()
    {
        World world;
        openAt(world.shoot, kAggsTab);
        button("cmdNewAgg")->click();
        QLineEdit* matches = box("txtMatches");
        // The count box keeps digits only and a single one: a and b are dropped, and 7 is refused
        // because 6 is already there.
        QTest::keyClicks(matches, "a6b7");
        QCOMPARE(matches->text(), QStringLiteral("6"));
        box("txtBenches")->clear();
        // The bench count box also drops non-digits but takes more than one digit, so 1x2 becomes
        // 12.
        QTest::keyClicks(box("txtBenches"), "1x2");
        QCOMPARE(box("txtBenches")->text(), QStringLiteral("12"));
    }

    void failedNewAggLeavesNothing()
    {
        World world;
        frmShoot* w = openAt(world.shoot, kAggsTab);
        button("cmdNewAgg")->click();
        choose(combo("cboAggType"), "100 Yard Heavy Varmint");
        // Inserting the Agg row succeeds, but inserting its Matches rows is refused.
        db::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON Matches BEGIN SELECT RAISE(ABORT, 'refused'); END");
        button("cmdEditSaveAgg")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Application Error"));
        QVERIFY(world.msgs->last()->prompt.contains("Procedure SaveAggData"));
        // Counts of 2 aggs and 6 Matches rows show the Agg row did not stay either, so the save is
        // undone as a whole.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 2);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 6);
        QCOMPARE(w->aggEditMode(), EditorMode::New); // still new, values as typed: the user may try again
        QCOMPARE(box("txtMatches")->text(), QStringLiteral("5"));
        db::exec("DROP TRIGGER refuse");
        button("cmdEditSaveAgg")->click();
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 3);
        // The retry adds one agg and three Matches rows: 6 + 3 = 9.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 9);
    }

    // Edit loads the agg of the selected row, and Save writes to that agg even after the grid
    // moves to another row.
    void editSavesTheLoadedAggWhereverTheGridIs()
    {
        World world;
        frmShoot* w = openAt(world.shoot, kAggsTab);
        auto* grid = ctl<DbGrid>("dbgAgg");
        grid->setRow(0);
        button("cmdEditSaveAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::Edit);
        QCOMPARE(w->loadedAggKey(), world.aggA);
        QCOMPARE(combo("cboAggType")->currentText(), QStringLiteral("100 Yard Light Varmint"));
        QCOMPARE(box("txtMatches")->text(), QStringLiteral("5"));
        QVERIFY(!w->aggChanged());
        QVERIFY(grid->isEnabled()); // the grid stays usable while editing
        // Moving the grid while editing must not change the agg being saved.
        grid->setRow(1);
        box("txtMatches")->setText("8");
        QVERIFY(w->aggChanged());
        button("cmdEditSaveAgg")->click();
        QCOMPARE(w->aggEditMode(), EditorMode::View);
        QCOMPARE(countOf("SELECT MatchCount FROM Agg WHERE gAggKey = ?", {world.aggA}), 8);
        // Agg B keeps its own count of 8 and its Heavy Varmint type.
        QCOMPARE(countOf("SELECT MatchCount FROM Agg WHERE gAggKey = ?", {world.aggB}), 8);
        QCOMPARE(db::scalar("SELECT gAggTypeKey FROM Agg WHERE gAggKey = ?", {world.aggB}).toString(), world.hv);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 6); // editing adds no rows
    }

    void removingAnAgg()
    {
        World world;
        openAt(world.shoot, kAggsTab);
        ctl<DbGrid>("dbgAgg")->setRow(1);
        world.msgs->answer(false);
        button("cmdCancelDeleteAgg")->click();
        // The question names the type and the date in month/day/year without leading zeros, unlike
        // the grid's 06/06/2024.
        QCOMPARE(world.msgs->last()->prompt, QStringLiteral("Remove Agg 100 Yard Heavy Varmint 6/6/2024?"));
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Confirm Agg Removal"));
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 2);
        world.msgs->answer(true);
        button("cmdCancelDeleteAgg")->click();
        // Yes removes agg B together with its three Matches rows, leaving agg A's three.
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 1);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 3);
        QCOMPARE(ctl<DbGrid>("dbgAgg")->rowCount(), 1);
        // Deleting the last agg leaves an empty grid and locks it and both agg buttons.
        world.msgs->answer(true);
        button("cmdCancelDeleteAgg")->click();
        QCOMPARE(ctl<DbGrid>("dbgAgg")->rowCount(), 0);
        QVERIFY(!ctl<DbGrid>("dbgAgg")->isEnabled());
        QVERIFY(!button("cmdEditSaveAgg")->isEnabled());
        QVERIFY(!button("cmdCancelDeleteAgg")->isEnabled());
    }

    void comboAggsThroughTheTab()
    {
        World world;
        QStringList answers;
        QList<DialogRequest> asked;
        // The hook records every request and answers from the answers queue in order; with an
        // empty queue it gives no answer.
        installDialogHook([&](const DialogRequest& r) -> std::optional<QString> {
            asked << r;
            return answers.isEmpty() ? std::optional<QString>() : std::optional<QString>(answers.takeFirst());
        });
        openAt(world.shoot, kComboAggsTab);
        QListWidget* combos = list("lstComboAggs");
        QListWidget* members = list("lstComboAggComponents");
        QListWidget* available = list("lstAggs");
        QCOMPARE(texts(combos), QStringList{"Grand"});
        QCOMPARE(combos->currentRow(), 0);
        QCOMPARE(texts(members), QStringList{"100 Yard Light Varmint"});
        QCOMPARE(texts(available), QStringList{"100 Yard Heavy Varmint"});
        QVERIFY(button("cmdRenameComboAgg")->isEnabled());

        // Nothing selected below: the move buttons do nothing.
        button("cmdAddComboAggComponent")->click();
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg"), 1);

        selectIn(available, 0);
        // Adding moves the selected agg from the available list to the members and writes a
        // ComboAgg_Agg row.
        button("cmdAddComboAggComponent")->click();
        QCOMPARE(texts(members), (QStringList{"100 Yard Light Varmint", "100 Yard Heavy Varmint"}));
        QCOMPARE(available->count(), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg WHERE gComboAggKey = ? AND gAggKey = ?",
                       {world.combo, world.aggB}),
                 1);
        selectIn(members, 0);
        // Removing moves the agg back and deletes its row.
        button("cmdRemoveComboAggComponent")->click();
        QCOMPARE(texts(members), QStringList{"100 Yard Heavy Varmint"});
        QCOMPARE(texts(available), QStringList{"100 Yard Light Varmint"});
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg WHERE gAggKey = ?", {world.aggA}), 0);

        // A write that fails leaves the lists as they were.
        db::exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON ComboAgg_Agg BEGIN SELECT RAISE(ABORT, 'no'); END");
        selectIn(available, 0);
        button("cmdAddComboAggComponent")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Application Error"));
        QCOMPARE(texts(members), QStringList{"100 Yard Heavy Varmint"});
        QCOMPARE(texts(available), QStringList{"100 Yard Light Varmint"});
        db::exec("DROP TRIGGER refuse");

        // New: cancelled, then named.
        answers << "CANCEL";
        button("cmdNewComboAgg")->click();
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg"), 1);
        QCOMPARE(asked.last().kind, QStringLiteral("GetInput"));
        QCOMPARE(asked.last().title, QStringLiteral("New Combination Agg"));
        QCOMPARE(asked.last().prompt, QStringLiteral("Enter Combination Agg Name"));
        QCOMPARE(asked.last().args.value(QStringLiteral("iRetLen")).toInt(), 50); // the width of ComboAgg.Name
        answers << "Two Gun";
        button("cmdNewComboAgg")->click();
        QCOMPARE(texts(combos), (QStringList{"Grand", "Two Gun"}));
        QCOMPARE(combos->currentRow(), 0); // the first one, not the new one

        // Rename the second.
        selectIn(combos, 1);
        QCOMPARE(members->count(), 0);
        QCOMPARE(available->count(), 2);
        answers << "Grand Two Gun";
        button("cmdRenameComboAgg")->click();
        QCOMPARE(asked.last().title, QStringLiteral("Rename Combination Agg"));
        // The rename prompt starts from the current name.
        QCOMPARE(asked.last().args.value("sDefault").toString(), QStringLiteral("Two Gun"));
        QCOMPARE(texts(combos), (QStringList{"Grand", "Grand Two Gun"}));

        // Delete the first: its member rows go, the aggs stay.
        world.msgs->answer(true);
        button("cmdDeleteComboAgg")->click();
        QCOMPARE(world.msgs->last()->prompt, QStringLiteral("Are you sure you want to delete Combination Agg Grand?"));
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Confirm Record Delete"));
        QCOMPARE(texts(combos), QStringList{"Grand Two Gun"});
        // Grand held only Heavy Varmint by then; deleting it removes that member row and no other.
        QCOMPARE(countOf("SELECT COUNT(*) FROM ComboAgg_Agg"), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Agg"), 2);
        world.msgs->answer(true);
        // Deleting the last combination agg empties all three lists and locks Delete and Rename.
        button("cmdDeleteComboAgg")->click();
        QCOMPARE(combos->count(), 0);
        QVERIFY(!button("cmdDeleteComboAgg")->isEnabled());
        QVERIFY(!button("cmdRenameComboAgg")->isEnabled());
        QCOMPARE(members->count(), 0);
        QCOMPARE(available->count(), 0);
    }

    // The name typed into the real prompt: the exact text CANCEL counts as
    // cancelling it, for New and for Rename; other letter cases are names.
    void typedCancelIsACancel_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names"); // the combination aggs afterwards
        QTest::newRow("new, CANCEL") << "cmdNewComboAgg" << "CANCEL" << QStringList{"Grand"};
        QTest::newRow("new, Cancel") << "cmdNewComboAgg" << "Cancel" << QStringList{"Grand", "Cancel"};
        QTest::newRow("rename, CANCEL") << "cmdRenameComboAgg" << "CANCEL" << QStringList{"Grand"};
        QTest::newRow("rename, cancel") << "cmdRenameComboAgg" << "cancel" << QStringList{"cancel"};
    }

    void typedCancelIsACancel()
    {
        QFETCH(QString, button);
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        World world;
        openAt(world.shoot, kComboAggsTab);
        // The handler runs when the real prompt opens. Selecting all first makes the typed text
        // replace the default, which for Rename is the current name.
        test::onNextModal([&](QWidget* prompt) {
            auto* txt = test::child<QLineEdit>(prompt, QStringLiteral("txtValue"));
            QVERIFY(txt);
            txt->selectAll();
            QTest::keyClicks(txt, typed);
            // Return accepts the prompt with the typed text.
            QTest::keyClick(txt, Qt::Key_Return);
        });
        ctl<QPushButton>(button)->click();
        // Ordered by rowid, so names come back in insertion order; a rename keeps its row.
        const QStringList stored = test::rowTexts(QStringLiteral("SELECT Name FROM ComboAgg ORDER BY rowid"), [](const QSqlQuery& q) { return q.value(0).toString(); });
        QCOMPARE(stored, names);
    }

    // A shoot whose Matches rows hold a nonzero Agg score cannot be deleted from this window.
    void deleteRefusedForAScoredShoot()
    {
        World world;
        // One score on agg B is enough to refuse the delete.
        db::exec("UPDATE Matches SET Agg = 0.2 WHERE gAggKey = ?", {world.aggB});
        frmShoot::ShowForm(world.shoot);
        button("cmdDelete")->click();
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Scored Shoot Cannot be Deleted"));
        QCOMPARE(world.msgs->last()->prompt, QStringLiteral("Scores have been added to this shoot. Use the Purge option on "
                                                      "the ? menu to remove all data for this shoot."));
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot WHERE gShootKey = ?", {world.shoot}), 1);

        // With every score back at 0, a single confirmation deletes the shoot together with the
        // Matches rows of both aggs.
        db::exec("UPDATE Matches SET Agg = 0");
        world.msgs->clear();
        world.msgs->answer(true);
        QPointer<frmShoot> w = frmShoot::instance();
        button("cmdDelete")->click();
        QCOMPARE(world.msgs->shown.size(), 1);
        QCOMPARE(world.msgs->last()->prompt, QStringLiteral("Delete Spring Fling?"));
        QCOMPARE(countOf("SELECT COUNT(*) FROM Shoot WHERE gShootKey = ?", {world.shoot}), 0);
        QCOMPARE(countOf("SELECT COUNT(*) FROM Matches"), 0);
        // The deleted shoot's window is removed as well, once the deferred deletions run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
    }

    // With a main window registered, the form opens inside its MDI area and reuses the same frame
    // when shown again.
    void opensAsChildOfTheMainWindow()
    {
        World world;
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();
        // Registering the main window makes the form open as an MDI child in its central area.
        setMainWindow(&main);
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        QVERIFY(sub);
        QCOMPARE(sub->mdiArea(), area);
        // The frame opens at the top left corner of the area.
        QCOMPARE(sub->pos(), QPoint(0, 0));
        QCOMPARE(area->subWindowList().size(), 1);
        frmShoot::ShowForm(); // the same window again
        QCOMPARE(area->subWindowList().size(), 1);
        QCOMPARE(frmShoot::instance(), w);

        // The frame's close box asks the window's questions; No keeps both.
        world.msgs->answer(false);
        QVERIFY(!sub->close());
        QCOMPARE(world.msgs->last()->title, QStringLiteral("Shoot Setup Incomplete"));
        QPointer<QMdiSubWindow> frame = sub;
        world.msgs->answer(true);
        world.msgs->answer(true);
        // Two Yes answers let Close go through; the frame is deleted together with the window.
        button("cmdClose")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmShoot::instance());
        QVERIFY(!frame);
        // main lives on this slot's stack, so it is unregistered before it is destroyed.
        setMainWindow(nullptr);
    }

    // Writes one picture per page of the stored shoot, only when the environment variable names a
    // folder.
    void screenshot()
    {
        World world;
        frmShoot* w = test::showForm<frmShoot>(world.shoot);
        const QString dir = qEnvironmentVariable("VORLANE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("set VORLANE_SCREENSHOTS to a folder to write the pictures");
        auto* tabs = ctl<QTabWidget>("tabShoot");
        for (int i = 0; i < 3; ++i) {
            tabs->setCurrentIndex(i);
            // The short wait lets the newly shown page paint before it is grabbed.
            QTest::qWait(20);
            QVERIFY(w->grab().save(QStringLiteral("%1/frmShoot-%2.png").arg(dir).arg(i)));
        }
    }
};

QTEST_MAIN(TestShootWindow)
#include "tst_shootwindow.moc"
