// The organisation window: the organisation record and its region editor.
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "setup/ui/orgwindow.h"
#include "shell/ui/mainwindow.h"
#include "uitestsupport.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using namespace vl;

namespace {
// Fixed keys shared by fillEach and the tests: two organisations, Kelvo's two regions and one
// shoot that names East.
const QString kKelvo = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString kNorth = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");
const QString kEast = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000001}");
const QString kWest = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000002}");
const QString kShoot = QStringLiteral("{66666666-0000-0000-0000-000000000001}");

// Every helper below looks its control up through this on each call, so they follow whichever
// frmOrg instance is current.
frmOrg* form()
{
    return frmOrg::instance();
}
QLineEdit* box(const char* name)
{
    return test::child<QLineEdit>(form(), QString::fromLatin1(name));
}
QPlainTextEdit* description()
{
    return test::child<QPlainTextEdit>(form(), QStringLiteral("txtRegionDescription"));
}
QPushButton* button(const char* name)
{
    return test::child<QPushButton>(form(), QString::fromLatin1(name));
}
void click(const char* name)
{
    test::clickEnabled(form(), name);
}
DbGrid* grid()
{
    return test::child<DbGrid>(form(), QStringLiteral("dbgRegion"));
}
// Delete, Save, Cancel of the organisation enabled.
QString orgButtons()
{
    return QStringLiteral("%1%2%3")
        .arg(button("cmdDelete")->isEnabled() ? 'D' : '-')
        .arg(button("cmdSave")->isEnabled() ? 'S' : '-')
        .arg(button("cmdCancel")->isEnabled() ? 'C' : '-');
}
// New, Edit/Save, Delete/Cancel region buttons, the grid and the boxes enabled.
QString regionControls()
{
    return QStringLiteral("%1%2%3 grid:%4 boxes:%5")
        .arg(button("cmdNewRegion")->isEnabled() ? 'N' : '-')
        .arg(button("cmdEditSaveRegion")->isEnabled() ? 'E' : '-')
        .arg(button("cmdCancelDeleteRegion")->isEnabled() ? 'D' : '-')
        .arg(grid()->isEnabled() ? "on" : "off")
        .arg(box("txtRegionName")->isEnabled() ? "on" : "off");
}
// The region names the grid shows, top to bottom.
QStringList gridNames()
{
    // Reads the RegionName column of the grid's first view model, so the order is what the user
    // sees.
    return test::columnTexts(grid()->view(0)->model(), grid()->columnIndex(QStringLiteral("RegionName")));
}
// A click on the row's name, as the user chooses a region.
void chooseRow(int row)
{
    // The Regions tab is made current first so that the grid is shown and can take the click. The
    // QVERIFY and QCOMPARE here return only from this helper, and the last one confirms that the
    // click moved the grid to that row.
    test::child<QTabWidget>(form(), QStringLiteral("tabOrg"))->setCurrentIndex(1);
    QTableView* v = grid()->view(0);
    const QRect cell = v->visualRect(v->model()->index(row, grid()->columnIndex(QStringLiteral("RegionName"))));
    QVERIFY(cell.isValid());
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(grid()->row(), row);
}
QString regionName(const QString& key)
{
    // Reads the stored name straight from the table, so the checks see what was saved rather than
    // what the grid shows.
    return db::scalar("SELECT RegionName FROM Region WHERE gRegionKey = ?", {key}).toString();
}
// Sets the three region boxes directly instead of typing; as editRegionWritesTheLoadedRegion
// shows, setText alone marks the region as changed.
void fillRegion(const QString& code, const QString& name, const QString& text)
{
    box("txtRegionCode")->setText(code);
    box("txtRegionName")->setText(name);
    description()->setPlainText(text);
}
} // namespace

// Each slot drives the real frmOrg through its buttons and boxes and then checks the tables with
// SQL; fillEach provides the rows the slots start from.
class TestOrg : public test::WindowsClosedTest<test::FreshFolderTest, frmOrg> {
    Q_OBJECT
private slots:
    void opensAnOrganisationWithItsRegions();
    void abbreviationAloneCanBeSaved();
    void validation_data();
    void validation();
    void newOrganisationGetsItsRegions();
    void addRegion();
    void editRegionWritesTheLoadedRegion_data();
    void editRegionWritesTheLoadedRegion();
    void regionCancel();
    void deleteRegions();
    void regionTypingLimits();
    void regionDescriptionKeptWhole();
    void cancelOrganisationChangesEmptiesTheRegionBoxes();
    void closeWithChangesAsks();
    void reopeningShowsOnlyTheNewOrganisation();
    void deleteOrganisation();
    void refusedDeleteKeepsTheWindow();
    void deleteWithoutARowIsReported();
    void placementAndKeys();

private:
    void fillEach() override;
};

// Kelvo has a city and North none; Kelvo owns East and West, North owns Lakes, and the Spring
// shoot names Kelvo and East. The tests count on these rows: two in Org, three in Region, Kelvo's
// grid showing only East and West, and East refused deletion while the shoot names it.
void TestOrg::fillEach()
{
    db::exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName, City) VALUES (?, 'KELVO', 'Kelvo Benchrest', 'Ames'), "
             "(?, 'NBA', 'North Benchrest', NULL)",
             {kKelvo, kNorth});
    db::exec("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName, Description) VALUES "
             "(?, ?, 'E', 'East', 'Eastern clubs'), (?, ?, 'W', 'West', 'Western clubs'), "
             "('{EEEEEEEE-0000-0000-0000-000000000009}', ?, 'N', 'Lakes', 'Northern lakes')",
             {kEast, kKelvo, kWest, kKelvo, kNorth});
    db::exec("INSERT INTO Shoot (gShootKey, ShootName, gOrgKey, gRegionKey) VALUES (?, 'Spring', ?, ?)",
             {kShoot, kKelvo, kEast});
}

void TestOrg::opensAnOrganisationWithItsRegions()
{
    // Opening by key shows the record in view mode on the first tab, with focus in the
    // abbreviation box and only Delete enabled.
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    QVERIFY(f && f->isVisible());
    QCOMPARE(f->objectName(), QStringLiteral("frmOrg"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Organization - Kelvo Benchrest"));
    auto* tabs = test::child<QTabWidget>(f, QStringLiteral("tabOrg"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Organization"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("Regions"));
    QCOMPARE(box("txtAbbrev")->text(), QStringLiteral("KELVO"));
    QCOMPARE(box("txtOrgName")->text(), QStringLiteral("Kelvo Benchrest"));
    QCOMPARE(box("txtCity")->text(), QStringLiteral("Ames"));
    QCOMPARE(f->focusWidget(), box("txtAbbrev"));
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(orgButtons(), QStringLiteral("D--"));

    // The regions: every column in stored order, the keys hidden.
    DbGrid* g = grid();
    QVERIFY(g);
    // The grid binds all five Region columns; only the two key columns are hidden, and it neither
    // edits in place nor sorts by header.
    QCOMPARE(g->columnCount(), 5);
    const QStringList fields{"gRegionKey", "gOrgKey", "RegionCode", "RegionName", "Description"};
    const QStringList captions{"gRegionKey", "gOrgKey", "RegionCode", "Name", "Description"};
    for (int c = 0; c < 5; ++c) {
        QCOMPARE(g->dataField(c), fields[c]);
        QCOMPARE(g->columnCaption(c), captions[c]);
        QCOMPARE(g->columnVisible(c), c >= 2);
    }
    QVERIFY(!g->allowUpdate());
    QVERIFY(!g->headerSort());
    // Widths in proportion: the description (50) wider than the name (30), wider than the code (10).
    QVERIFY(g->columnWidth(4) > g->columnWidth(3));
    QVERIFY(g->columnWidth(3) > g->columnWidth(2));
    // Lakes belongs to North, so Kelvo's grid lists only its own two regions.
    QCOMPARE(gridNames(), (QStringList{"East", "West"}));
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(regionControls(), QStringLiteral("NED grid:on boxes:off"));
    QCOMPARE(button("cmdEditSaveRegion")->text(), QStringLiteral("&Edit Region"));
    QCOMPARE(button("cmdCancelDeleteRegion")->text(), QStringLiteral("&Delete Region"));
    QCOMPARE(button("cmdNewRegion")->text(), QStringLiteral("New Region"));
}

void TestOrg::abbreviationAloneCanBeSaved()
{
    frmOrg::ShowForm(kKelvo);
    // keyClicks types after "KELVO", giving "KELVOX"; a single keystroke is enough to switch to
    // Edit mode and enable Save and Cancel.
    QTest::keyClicks(box("txtAbbrev"), "X");
    QCOMPARE(form()->editMode(), EditorMode::Edit);
    QCOMPARE(orgButtons(), QStringLiteral("-SC"));
    test::MessageScope msgs;
    click("cmdSave");
    // Only the abbreviation changed: the save shows no message and the name keeps its stored text.
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(form()->editMode(), EditorMode::View);
    QCOMPARE(db::scalar("SELECT Abbrev FROM Org WHERE gOrgKey = ?", {kKelvo}).toString(), QStringLiteral("KELVOX"));
    QCOMPARE(db::scalar("SELECT OrgName FROM Org WHERE gOrgKey = ?", {kKelvo}).toString(),
             QStringLiteral("Kelvo Benchrest"));
}

void TestOrg::validation_data()
{
    QTest::addColumn<QString>("abbrev");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    // With both boxes empty only the abbreviation message appears, so that check comes first. The
    // last row leaves prompt, title and focus empty to mark a save that must succeed, because a
    // single blank counts as text.
    QTest::newRow("both empty") << "" << "" << "You must provide an Abbreviation for the Organization Name!"
                                << "Abbreviation Required" << "txtAbbrev";
    QTest::newRow("no abbreviation") << "" << "Name" << "You must provide an Abbreviation for the Organization Name!"
                                     << "Abbreviation Required" << "txtAbbrev";
    QTest::newRow("no name") << "AB" << "" << "You must provide an Organization Name!" << "Name Required"
                             << "txtOrgName";
    QTest::newRow("blanks are text") << " " << " " << "" << "" << "";
}

void TestOrg::validation()
{
    QFETCH(QString, abbrev);
    QFETCH(QString, name);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    frmOrg::ShowForm();
    box("txtAbbrev")->setText(abbrev);
    box("txtOrgName")->setText(name);
    box("txtCity")->setText(QStringLiteral("Ames")); // something typed, so Save is on
    test::MessageScope msgs;
    click("cmdSave");
    if (prompt.isEmpty()) {
        QCOMPARE(msgs->shown.size(), 0);
        QCOMPARE(form()->editMode(), EditorMode::View);
        // Three rows: the two from fillEach plus the one just saved.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org"), 3);
        return;
    }
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].prompt, prompt);
    QCOMPARE(msgs->shown[0].title, title);
    // A refused save moves focus to the box at fault, stays in New mode and writes nothing,
    // leaving only the two fixture rows.
    QCOMPARE(form()->focusWidget()->objectName(), focus);
    QCOMPARE(form()->editMode(), EditorMode::New);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org"), 2);
}

void TestOrg::newOrganisationGetsItsRegions()
{
    frmOrg* f = test::showForm<frmOrg>();
    // With no key the window opens in New mode with every region control off, and the region
    // delete button reads Remove Region.
    QCOMPARE(f->editMode(), EditorMode::New);
    QCOMPARE(orgButtons(), QStringLiteral("-SC"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Organization"));
    QCOMPARE(regionControls(), QStringLiteral("--- grid:off boxes:off"));
    QCOMPARE(button("cmdCancelDeleteRegion")->text(), QStringLiteral("Remove Region"));

    box("txtAbbrev")->setText(QStringLiteral("SBA"));
    box("txtOrgName")->setText(QStringLiteral("South Benchrest"));
    // The title follows the typed name before anything is saved.
    QCOMPARE(f->windowTitle(), QStringLiteral("Organization - South Benchrest"));
    test::MessageScope msgs;
    click("cmdSave");
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(f->editMode(), EditorMode::View);
    const QString key = f->recordset().text(QStringLiteral("gOrgKey"));
    // 38 characters: a 36-character GUID plus its two braces, made by the window rather than
    // typed.
    QCOMPARE(key.size(), 38);
    QCOMPARE(db::scalar("SELECT OrgName FROM Org WHERE gOrgKey = ?", {key}).toString(),
             QStringLiteral("South Benchrest"));
    // The city box was left empty and is stored as Null.
    QVERIFY(db::scalar("SELECT City FROM Org WHERE gOrgKey = ?", {key}).isNull());
    // The Regions tab comes alive at once, with an empty, disabled grid.
    QCOMPARE(regionControls(), QStringLiteral("N-- grid:off boxes:off"));
    QCOMPARE(grid()->rowCount(), 0);

    click("cmdNewRegion");
    fillRegion("S1", "Delta", "Delta clubs");
    click("cmdEditSaveRegion");
    QCOMPARE(msgs->shown.size(), 0);
    // The second count, taken over all organisations, shows the region was written exactly once.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ? AND RegionName = 'Delta'", {key}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE RegionName = 'Delta'"), 1);
    QCOMPARE(gridNames(), QStringList{"Delta"});
    QCOMPARE(regionControls(), QStringLiteral("NED grid:on boxes:off"));
}

void TestOrg::addRegion()
{
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    click("cmdNewRegion");
    // New Region turns the edit button into Save Region and the delete button into Cancel, enables
    // the boxes and puts focus in the code box.
    QCOMPARE(f->regionMode(), EditorMode::New);
    QCOMPARE(regionControls(), QStringLiteral("-ED grid:on boxes:on"));
    QCOMPARE(button("cmdEditSaveRegion")->text(), QStringLiteral("&Save Region"));
    QCOMPARE(button("cmdCancelDeleteRegion")->text(), QStringLiteral("&Cancel"));
    QCOMPARE(f->focusWidget(), box("txtRegionCode"));

    test::MessageScope msgs;
    click("cmdEditSaveRegion"); // nothing typed: the name first
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("You must provide a region name!"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Region Name Required"));
    QCOMPARE(f->focusWidget(), box("txtRegionName"));
    box("txtRegionName")->setText(QStringLiteral("South"));
    click("cmdEditSaveRegion");
    QCOMPARE(msgs->shown[1].prompt, QStringLiteral("You must provide a region description!"));
    QCOMPARE(msgs->shown[1].title, QStringLiteral("Region Description Required"));
    QCOMPARE(f->focusWidget(), description());
    QCOMPARE(f->regionMode(), EditorMode::New);
    // The description is checked only once a name is given; after both refusals nothing is written
    // and Kelvo still has two regions.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kKelvo}), 2);

    description()->setPlainText(QStringLiteral("Southern clubs")); // the code may stay empty
    click("cmdEditSaveRegion");
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(f->regionMode(), EditorMode::View);
    // A saved region empties the boxes and clears the changed flag.
    QCOMPARE(box("txtRegionName")->text(), QString());
    QVERIFY(!f->regionChanged());
    // South is listed after West, so the grid is not in name order.
    QCOMPARE(gridNames(), (QStringList{"East", "West", "South"}));
    // The empty code is stored as an empty string, not Null, unlike the organisation's empty city.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ? AND RegionName = 'South' AND RegionCode = ''",
                   {kKelvo}),
             1);
    QCOMPARE(f->editMode(), EditorMode::View); // the organisation itself is unchanged
}

void TestOrg::editRegionWritesTheLoadedRegion_data()
{
    // Runs the same edit with and without clicking another row between Edit Region and Save
    // Region.
    QTest::addColumn<bool>("moveGrid");
    QTest::newRow("grid kept") << false;
    QTest::newRow("grid moved while editing") << true;
}

void TestOrg::editRegionWritesTheLoadedRegion()
{
    QFETCH(bool, moveGrid);
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    chooseRow(1); // West
    click("cmdEditSaveRegion");
    // Edit Region loads the chosen row into the boxes; loading alone does not count as a change.
    QCOMPARE(f->regionMode(), EditorMode::Edit);
    QCOMPARE(box("txtRegionCode")->text(), QStringLiteral("W"));
    QCOMPARE(box("txtRegionName")->text(), QStringLiteral("West"));
    QCOMPARE(description()->toPlainText(), QStringLiteral("Western clubs"));
    QVERIFY(!f->regionChanged());
    box("txtRegionName")->setText(QStringLiteral("Far West"));
    QVERIFY(f->regionChanged());
    // Moving to East while West is being edited must not change which row is saved: the save
    // writes West, the region Edit Region loaded, and East keeps its name.
    if (moveGrid)
        chooseRow(0);
    test::MessageScope msgs;
    click("cmdEditSaveRegion");
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(regionName(kWest), QStringLiteral("Far West"));
    QCOMPARE(regionName(kEast), QStringLiteral("East"));
    QCOMPARE(gridNames(), (QStringList{"East", "Far West"}));

    // Edit, then Save Region without a change: the same values, view mode.
    chooseRow(0);
    click("cmdEditSaveRegion");
    // The second click is Save Region with nothing changed; it returns to view mode and writes the
    // same values, adding no row.
    click("cmdEditSaveRegion");
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(regionName(kEast), QStringLiteral("East"));
    QCOMPARE(db::scalar("SELECT Description FROM Region WHERE gRegionKey = ?", {kEast}).toString(),
             QStringLiteral("Eastern clubs"));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region"), 3);
}

void TestOrg::regionCancel()
{
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    chooseRow(0);
    click("cmdEditSaveRegion");
    box("txtRegionName")->setText(QStringLiteral("Changed"));
    test::MessageScope msgs;
    // answer queues the reply that the next question will get; false keeps Edit mode and the typed
    // text.
    msgs->answer(false);
    click("cmdCancelDeleteRegion");
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Abandon Changes?"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Cancel"));
    QCOMPARE(f->regionMode(), EditorMode::Edit);
    QCOMPARE(box("txtRegionName")->text(), QStringLiteral("Changed"));
    msgs->answer(true);
    // Accepting abandons the edit: the boxes empty, the controls return to view mode and the
    // stored name stays East.
    click("cmdCancelDeleteRegion");
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(box("txtRegionName")->text(), QString());
    QCOMPARE(regionControls(), QStringLiteral("NED grid:on boxes:off"));
    QCOMPARE(regionName(kEast), QStringLiteral("East"));

    // Nothing changed: Cancel leaves the region edit without a question.
    click("cmdNewRegion");
    click("cmdCancelDeleteRegion");
    // Still two messages, because cancelling a new region with nothing typed asks nothing.
    QCOMPARE(msgs->shown.size(), 2);
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(button("cmdEditSaveRegion")->text(), QStringLiteral("&Edit Region"));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region"), 3);
}

void TestOrg::deleteRegions()
{
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    chooseRow(1);
    test::MessageScope msgs;
    msgs->answer(false);
    // In view mode this button deletes the chosen region after a confirmation; declining leaves
    // both regions.
    click("cmdCancelDeleteRegion");
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Remove region West?"));
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Region Removal"));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kKelvo}), 2);
    msgs->answer(true);
    click("cmdCancelDeleteRegion");
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gRegionKey = ?", {kWest}), 0);
    QCOMPARE(gridNames(), QStringList{"East"});
    // After West goes, the grid moves to the remaining row and the regions recordset is positioned
    // on East.
    QCOMPARE(grid()->row(), 0);
    QCOMPARE(f->regions().text(QStringLiteral("gRegionKey")), kEast);

    // A region that a shoot names stays, and the user is told.
    msgs->answer(true);
    click("cmdCancelDeleteRegion");
    // mid(2) skips the two questions about West: the removal of East is confirmed and then
    // refused, because the Spring shoot names East.
    QCOMPARE(msgs->titles().mid(2), (QStringList{"Confirm Region Removal", "Delete Not Allowed"}));
    QCOMPARE(msgs->shown.last().prompt, QStringLiteral("The region East cannot be deleted: other records still depend on it."));
    QCOMPARE(gridNames(), QStringList{"East"});
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gRegionKey = ?", {kEast}), 1);

    // Once nothing names it, the only region goes: the grid is left empty
    // and disabled.
    db::exec("DELETE FROM Shoot");
    msgs->answer(true);
    click("cmdCancelDeleteRegion");
    QCOMPARE(msgs->shown.last().prompt, QStringLiteral("Remove region East?"));
    QCOMPARE(grid()->rowCount(), 0);
    QCOMPARE(regionControls(), QStringLiteral("N-- grid:off boxes:off"));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region"), 1); // the other organisation's
    // Emptying the grid this way raises no Application Error.
    QVERIFY(!msgs->anyTitled(QStringLiteral("Application Error")));
}

// A description of two lines is stored as typed; a stored one of 50
// characters beyond the first plane (100 16-bit units) loads whole and is
// saved unchanged when only the name is edited.
void TestOrg::regionDescriptionKeptWhole()
{
    QString astral;
    for (int i = 0; i < 50; ++i)
        astral += QString::fromUcs4(U"\U0001F3AF", 1);
    db::exec("UPDATE Region SET Description = ? WHERE gRegionKey = ?", {astral, kEast});
    // West is removed so that East is the only region and Edit Region loads it without a row being
    // chosen.
    db::exec("DELETE FROM Region WHERE gRegionKey = ?", {kWest});
    frmOrg::ShowForm(kKelvo);
    click("cmdEditSaveRegion"); // Edit Region: the only region
    QCOMPARE(description()->toPlainText(), astral);
    box("txtRegionName")->setText(QStringLiteral("Eastern"));
    test::MessageScope msgs;
    click("cmdEditSaveRegion");
    // The failure text carries the first message's prompt, so a refused save explains itself in
    // the test log.
    QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->shown.value(0).prompt.toHtmlEscaped()));
    QCOMPARE(db::scalar("SELECT Description FROM Region WHERE gRegionKey = ?", {kEast}).toString(), astral);
    QCOMPARE(db::scalar("SELECT RegionName FROM Region WHERE gRegionKey = ?", {kEast}).toString(), QStringLiteral("Eastern"));

    click("cmdNewRegion");
    box("txtRegionName")->setText(QStringLiteral("South"));
    description()->setFocus();
    QTest::keyClicks(description(), QStringLiteral("Texas"));
    // Return in the description box inserts a line break, which is stored as a single newline.
    QTest::keyClick(description(), Qt::Key_Return);
    QTest::keyClicks(description(), QStringLiteral("Oklahoma"));
    click("cmdEditSaveRegion");
    QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->shown.value(0).title + QLatin1String(": ") + msgs->shown.value(0).prompt));
    QCOMPARE(db::scalar("SELECT Description FROM Region WHERE RegionName = 'South'").toString(),
             QStringLiteral("Texas\nOklahoma"));
}

void TestOrg::regionTypingLimits()
{
    frmOrg::ShowForm(kKelvo);
    click("cmdNewRegion");
    // One character more than each limit is typed and the extra one is dropped, leaving 30 for the
    // name, 50 for the description and 10 for the code.
    QTest::keyClicks(box("txtRegionName"), QString(31, QLatin1Char('n')));
    QCOMPARE(box("txtRegionName")->text().size(), 30);
    description()->setFocus();
    QTest::keyClicks(description(), QString(51, QLatin1Char('d')));
    QCOMPARE(description()->toPlainText().size(), 50);
    QTest::keyClicks(box("txtRegionCode"), QString(11, QLatin1Char('c')));
    QCOMPARE(box("txtRegionCode")->text().size(), 10);
    test::MessageScope msgs;
    click("cmdEditSaveRegion");
    QCOMPARE(msgs->shown.size(), 0);
    // SQL length() confirms the full-length texts were stored without being cut any further.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE length(RegionName) = 30 AND length(Description) = 50"), 1);
}

void TestOrg::cancelOrganisationChangesEmptiesTheRegionBoxes()
{
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    chooseRow(0);
    // A region edit is still open when the organisation's Cancel is used; accepting it ends both
    // edits and empties the region boxes.
    click("cmdEditSaveRegion");
    box("txtCity")->setText(QStringLiteral("Boone"));
    QCOMPARE(f->editMode(), EditorMode::Edit);
    test::MessageScope msgs;
    msgs->answer(true);
    click("cmdCancel");
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Confirm Cancel"));
    QCOMPARE(box("txtCity")->text(), QStringLiteral("Ames"));
    QCOMPARE(box("txtRegionName")->text(), QString());
    QCOMPARE(description()->toPlainText(), QString());
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(orgButtons(), QStringLiteral("D--"));

    // No changes: Cancel only returns to view mode.
    box("txtCity")->setText(QStringLiteral("Boone"));
    box("txtCity")->setText(QStringLiteral("Ames"));
    QCOMPARE(f->editMode(), EditorMode::Edit);
    click("cmdCancel");
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(f->editMode(), EditorMode::View);
}

void TestOrg::closeWithChangesAsks()
{
    frmOrg::ShowForm(kKelvo);
    box("txtOrgName")->setText(QStringLiteral("Renamed"));
    test::MessageScope msgs;
    msgs->answer(false);
    // Declining the question keeps the window open with the typed name.
    click("cmdClose");
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("Abandon Changes?"));
    QVERIFY(form() && form()->isVisible());
    QCOMPARE(box("txtOrgName")->text(), QStringLiteral("Renamed"));
    msgs->answer(true);
    click("cmdClose");
    // QTRY_VERIFY keeps retrying while events are processed, so the instance may clear only once
    // the close has run; the stored name is unchanged.
    QTRY_VERIFY(!frmOrg::instance());
    QCOMPARE(db::scalar("SELECT OrgName FROM Org WHERE gOrgKey = ?", {kKelvo}).toString(),
             QStringLiteral("Kelvo Benchrest"));
}

void TestOrg::reopeningShowsOnlyTheNewOrganisation()
{
    frmOrg* f = test::showForm<frmOrg>(kKelvo);
    box("txtCity")->setText(QStringLiteral("Unsaved"));
    chooseRow(0);
    click("cmdEditSaveRegion");
    box("txtRegionName")->setText(QStringLiteral("Half typed"));

    test::MessageScope msgs; // dropped without a question
    // Showing another key reuses the same window and discards the unsaved city and region name
    // without a question; Kelvo's rows stay as stored.
    frmOrg::ShowForm(kNorth);
    QCOMPARE(form(), f);
    QCOMPARE(msgs->shown.size(), 0);
    QCOMPARE(f->windowTitle(), QStringLiteral("Organization - North Benchrest"));
    QCOMPARE(box("txtAbbrev")->text(), QStringLiteral("NBA"));
    QCOMPARE(box("txtCity")->text(), QString()); // North has no city: nothing of Kelvo's stays
    QCOMPARE(gridNames(), QStringList{"Lakes"});
    QCOMPARE(f->regionMode(), EditorMode::View);
    QCOMPARE(box("txtRegionName")->text(), QString());
    QCOMPARE(regionControls(), QStringLiteral("NED grid:on boxes:off"));
    QCOMPARE(button("cmdEditSaveRegion")->text(), QStringLiteral("&Edit Region"));
    QCOMPARE(f->editMode(), EditorMode::View);
    QCOMPARE(test::child<QTabWidget>(f, QStringLiteral("tabOrg"))->currentIndex(), 0);
    QCOMPARE(db::scalar("SELECT City FROM Org WHERE gOrgKey = ?", {kKelvo}).toString(), QStringLiteral("Ames"));
    QCOMPARE(regionName(kEast), QStringLiteral("East"));

    // A region saved now belongs to North.
    click("cmdNewRegion");
    fillRegion("P", "Pines", "Pine clubs");
    click("cmdEditSaveRegion");
    // The new region takes North's key, because North is the organisation now shown.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ? AND RegionName = 'Pines'", {kNorth}), 1);

    // Without a key the same window switches to New mode with every line edit empty and the region
    // controls off, and only one frmOrg is loaded.
    frmOrg::ShowForm();
    QCOMPARE(form(), f);
    QCOMPARE(f->editMode(), EditorMode::New);
    QCOMPARE(f->windowTitle(), QStringLiteral("Organization"));
    for (QLineEdit* b : f->findChildren<QLineEdit*>())
        QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
    QCOMPARE(grid()->rowCount(), 0);
    QCOMPARE(regionControls(), QStringLiteral("--- grid:off boxes:off"));
    QCOMPARE(test::loadedFormsNamed(QStringLiteral("frmOrg")), 1);
}

void TestOrg::deleteOrganisation()
{
    // A membership naming Kelvo and East is added, so two kinds of rows now depend on Kelvo: the
    // shoot and the membership.
    db::exec("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{55555555-0000-0000-0000-000000000001}', 'Adams')");
    db::exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES "
             "('{55555555-0000-0000-0000-000000000001}', ?, ?)",
             {kKelvo, kEast});
    frmOrg::ShowForm(kKelvo);
    box("txtOrgName")->setText(QStringLiteral("Typed, not saved"));
    test::MessageScope msgs;
    // Two replies are queued in order: the first answers Cancel's question, the second the delete
    // confirmation. Cancel has to come first because Delete is off while editing.
    msgs->answer(true); // Abandon Changes?
    msgs->answer(true); // Delete?
    click("cmdCancel");
    click("cmdDelete");
    QCOMPARE(msgs->titles(), (QStringList{"Confirm Cancel", "Confirm Record Delete", "Delete Not Allowed"}));
    QCOMPARE(msgs->shown[1].prompt, QStringLiteral("Delete Kelvo Benchrest?"));
    // The membership and the shoot keep it, with its regions.
    QVERIFY(form() && form()->isVisible());
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kKelvo}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kKelvo}), 2);

    // Without them it goes, and its regions with it.
    db::exec("DELETE FROM Shooter_Org");
    db::exec("DELETE FROM Shoot");
    // clear empties the recorded messages, so the title list below holds only this delete's
    // question.
    msgs->clear();
    msgs->answer(true);
    click("cmdDelete");
    QCOMPARE(msgs->titles(), QStringList{"Confirm Record Delete"});
    QTRY_VERIFY(!frmOrg::instance());
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kKelvo}), 0);
    // Kelvo's two regions are removed with it, while North's Lakes stays.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kKelvo}), 0);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kNorth}), 1);
}

void TestOrg::refusedDeleteKeepsTheWindow()
{
    db::exec("DELETE FROM Shoot"); // the refusal is the database's
    // Keeper adds a foreign key on Org that the window knows nothing about, so the refusal must
    // come from the database; it is still reported as Delete Not Allowed.
    db::exec("CREATE TABLE Keeper (gOrgKey GUID REFERENCES Org (gOrgKey))");
    db::exec("INSERT INTO Keeper VALUES (?)", {kKelvo});
    frmOrg::ShowForm(kKelvo);
    test::MessageScope msgs;
    msgs->answer(true);
    click("cmdDelete");
    QCOMPARE(msgs->titles(), (QStringList{"Confirm Record Delete", "Delete Not Allowed"}));
    QVERIFY(form() && form()->isVisible());
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kKelvo}), 1);
    // Kelvo's two regions remain as well, so the refused delete removed none of them.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kKelvo}), 2);
}

// A new organisation cancelled back to view mode holds no row: Delete is
// on, and its failure is reported as the window's own procedure.
void TestOrg::deleteWithoutARowIsReported()
{
    frmOrg::ShowForm();
    box("txtAbbrev")->setText(QStringLiteral("x"));
    test::MessageScope msgs;
    msgs->answer(true);
    click("cmdCancel");
    QCOMPARE(form()->editMode(), EditorMode::View);
    click("cmdDelete");
    QCOMPARE(msgs->shown.last().title, QStringLiteral("Application Error"));
    QVERIFY(msgs->shown.last().prompt.startsWith(QStringLiteral("Error in Module frmOrg Procedure cmdDelete_Click")));
    QVERIFY(form() && form()->isVisible());
    // Two Org rows: the cancelled new organisation was never written.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org"), 2);
}

void TestOrg::placementAndKeys()
{
    // The main window supplies the MDI area that the form is placed in.
    auto* main = new frmMain;
    main->show();
    frmOrg::ShowForm(kKelvo);
    auto* frame = qobject_cast<QMdiSubWindow*>(form()->parentWidget());
    QVERIFY(frame);
    QCOMPARE(frame->mdiArea(), main->clientArea());
    // The form's frame sits at the top-left of the client area, has no minimise or maximise
    // button, and ends above the area's bottom edge.
    QCOMPARE(frame->pos(), QPoint(0, 0));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(frame->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(frame->geometry().bottom() < main->clientArea()->height());

    box("txtCity")->setText(QStringLiteral("Boone"));
    test::MessageScope msgs;
    msgs->answer(true);
    QTest::keyClick(box("txtCity"), Qt::Key_Escape); // Cancel
    QCOMPARE(box("txtCity")->text(), QStringLiteral("Ames"));
    QTest::keyClick(box("txtCity"), Qt::Key_Return); // Close
    QTRY_VERIFY(!frmOrg::instance());
    // Only one question, because Escape cancelled the change and the Return that closes the window
    // finds nothing left to ask about.
    QCOMPARE(msgs->shown.size(), 1);
}

// QTEST_MAIN is used here, not the GUI-less form used by the shooter data test, because the
// widgets need a GUI application.
QTEST_MAIN(TestOrg)
#include "tst_orgwindow.moc"
