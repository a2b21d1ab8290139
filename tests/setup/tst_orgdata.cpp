// The organisation window's work: regions written to the region that was
// loaded, and what deleting an organisation or a region does to the rows
// that name it.
#include "platform/connection.h"
#include "setup/orgdata.h"
#include "testsupport.h"

#include <QtTest>

using namespace vl;

namespace {

const QString kOrgA = QStringLiteral("{AAAAAAAA-0000-0000-0000-000000000001}");
const QString kOrgB = QStringLiteral("{BBBBBBBB-0000-0000-0000-000000000002}");
const QString kEast = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000001}");
// Keys are written in upper case; the tests pass them in other forms and expect this form back.
// kEast and kWest belong to org A, kNorth to org B.
const QString kWest = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000002}");
const QString kNorth = QStringLiteral("{EEEEEEEE-0000-0000-0000-000000000003}");
const QString kShooter = QStringLiteral("{55555555-0000-0000-0000-000000000001}");
const QString kShoot = QStringLiteral("{66666666-0000-0000-0000-000000000001}");

// Two organisations; A has three regions, B one. A shooter belongs to A's
// East region and a shoot is held by A in East.
void seed()
{
    // Org B is named North, like region North, which belongs to B and not to A.
    db::exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'KELVO', 'Kelvo Benchrest'), (?, 'NBA', 'North')",
             {kOrgA, kOrgB});
    db::exec("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName, Description) VALUES "
             "(?, ?, 'E', 'East', 'Eastern clubs'), (?, ?, 'W', 'West', 'Western clubs'), "
             "(?, ?, 'N', 'North', 'Northern clubs')",
             {kEast, kOrgA, kWest, kOrgA, kNorth, kOrgB});
    db::exec("INSERT INTO Shooter (gShooterKey, LastName) VALUES (?, 'Adams')", {kShooter});
    db::exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES (?, ?, ?)", {kShooter, kOrgA, kEast});
    db::exec("INSERT INTO Shoot (gShootKey, ShootName, gOrgKey, gRegionKey) VALUES (?, 'Spring', ?, ?)",
             {kShoot, kOrgA, kEast});
}

// Collects RegionName from the first row to the end. An empty set is left unmoved and the loop
// ends at once. On return the cursor is past the last row, so callers that need a current row must
// move it again.
QStringList names(Recordset& rs)
{
    QStringList out;
    if (rs.recordCount() > 0)
        rs.moveFirst();
    while (!rs.eof()) {
        out << rs.text(QStringLiteral("RegionName"));
        rs.moveNext();
    }
    return out;
}

} // namespace

// Each test function gets a program folder of its own, and fillEach seeds it, so a row deleted or
// renamed by one test is back for the next.
class TestOrgData : public test::FreshFolderTest {
    Q_OBJECT
private slots:
    void opensTheOrganisationAndItsRegions();
    void newRegionBelongsToTheOrganisation();
    void editWritesTheLoadedRegion_data();
    void editWritesTheLoadedRegion();
    void failedWriteLeavesNothingPending();
    void deleteRegionKeepsShootsAndMemberships();
    void deleteOrgTakesItsRegionsOnly();
    void deleteInUseIsRefused_data();
    void deleteInUseIsRefused();
    void refusedDeleteIsAPlainWarning_data();
    void refusedDeleteIsAPlainWarning();
    void otherDeleteFailuresRaise();

private:
    void fillEach() override;
};

void TestOrgData::fillEach()
{
    seed();
}

void TestOrgData::opensTheOrganisationAndItsRegions()
{
    Recordset org;
    orgdata::OpenOrg(org, kOrgA.toLower()); // keys compare without regard to case
    // The key comes back in its stored upper-case form even though it was asked for in lower case.
    QCOMPARE(orgdata::CurrentOrgKey(org), kOrgA);
    QCOMPARE(org.fieldCount(), 12);
    QCOMPARE(org.text("Abbrev"), QStringLiteral("KELVO"));

    Recordset none;
    // An empty key opens no row, and the current key of an empty set is the empty string.
    orgdata::OpenOrg(none, QString());
    QCOMPARE(none.recordCount(), 0);
    QCOMPARE(orgdata::CurrentOrgKey(none), QString());

    Recordset regions;
    orgdata::OpenRegions(regions, kOrgA);
    // Only A's regions are listed; North, of org B, is left out.
    QCOMPARE(names(regions), (QStringList{"East", "West"}));
    // The key column comes first, ahead of the region's other fields.
    QCOMPARE(regions.fields().first().name, QStringLiteral("gRegionKey"));
    orgdata::OpenRegions(regions, kOrgB); // reopening drops the rows of before
    QCOMPARE(names(regions), QStringList{"North"});
    orgdata::OpenRegions(regions, QString());
    QCOMPARE(regions.recordCount(), 0);
}

void TestOrgData::newRegionBelongsToTheOrganisation()
{
    Recordset regions;
    orgdata::OpenRegions(regions, kOrgA);
    // Arguments: the open set, true for a new row, no key yet, the owning org, then code, name and
    // description. The new key is a braced GUID: 36 characters plus two braces make 38.
    const QString key = orgdata::SaveRegion(regions, true, QString(), kOrgA, {QString(), "South", "Southern clubs"});
    QVERIFY(key.startsWith('{') && key.size() == 38);
    QCOMPARE(orgdata::CurrentRegionKey(regions), key);
    // The new row appears in the open set without a requery, and becomes its current row.
    QCOMPARE(names(regions), (QStringList{"East", "West", "South"}));
    // The empty code is written as empty text, not Null.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gRegionKey = ? AND gOrgKey = ? AND RegionCode = ''",
                   {key, kOrgA}),
             1);
    regions.requery();
    QCOMPARE(regions.recordCount(), 3);
}

void TestOrgData::editWritesTheLoadedRegion_data()
{
    QTest::addColumn<int>("cursorAt"); // 1-based position when saving, 0 = stay
    QTest::newRow("cursor stays") << 0;
    QTest::newRow("grid moved to another region") << 2;
}

void TestOrgData::editWritesTheLoadedRegion()
{
    QFETCH(int, cursorAt);
    Recordset regions;
    orgdata::OpenRegions(regions, kOrgA);
    regions.moveFirst();
    const QString loaded = orgdata::CurrentRegionKey(regions);
    QCOMPARE(loaded, kEast);
    QCOMPARE(orgdata::ReadRegion(regions).description, QStringLiteral("Eastern clubs"));
    // With cursorAt 2 the grid sits on West while the save names East; the save must still write
    // the loaded key, not the row under the cursor.
    if (cursorAt)
        regions.setAbsolutePosition(cursorAt);

    // Only East changes: West keeps both its name and its description.
    QCOMPARE(orgdata::SaveRegion(regions, false, loaded, kOrgA, {"EA", "Eastland", "Clubs of the east"}), kEast);
    QCOMPARE(orgdata::CurrentRegionKey(regions), kEast);
    QCOMPARE(db::scalar("SELECT RegionName FROM Region WHERE gRegionKey = ?", {kEast}).toString(),
             QStringLiteral("Eastland"));
    QCOMPARE(db::scalar("SELECT RegionName FROM Region WHERE gRegionKey = ?", {kWest}).toString(),
             QStringLiteral("West"));
    QCOMPARE(db::scalar("SELECT Description FROM Region WHERE gRegionKey = ?", {kWest}).toString(),
             QStringLiteral("Western clubs"));

    // The loaded region has gone (deleted elsewhere): nothing else is written.
    db::exec("DELETE FROM Region WHERE gRegionKey = ?", {kWest});
    regions.requery();
    // The key passed no longer exists after the requery. SaveRegion throws instead of inserting a
    // row or writing the current one.
    QVERIFY_THROWS_EXCEPTION(AppError,
                             orgdata::SaveRegion(regions, false, kWest, kOrgA, {"X", "Overwritten", "Never"}));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE RegionName = 'Overwritten'"), 0);
}

void TestOrgData::failedWriteLeavesNothingPending()
{
    Recordset regions;
    orgdata::OpenRegions(regions, kOrgA);
    regions.moveFirst();
    // A code longer than its column is refused by the database.
    QVERIFY_THROWS_EXCEPTION(
        AppError, orgdata::SaveRegion(regions, false, kEast, kOrgA, {"ABCDEFGHIJK", "Changed", "Changed"}));
    // After the refused edit no edit stays open on the set, and the row still reads East, so a
    // later save starts clean.
    QVERIFY(!regions.editPending());
    QCOMPARE(orgdata::ReadRegion(regions).name, QStringLiteral("East"));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             orgdata::SaveRegion(regions, true, QString(), kOrgA, {"ABCDEFGHIJK", "New", "New"}));
    QVERIFY(!regions.editPending());
    // The refused new row left nothing behind: A still has its two seeded regions.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 2);
    // A corrected retry writes once.
    orgdata::SaveRegion(regions, true, QString(), kOrgA, {"ABC", "New", "New"});
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 3);
}

void TestOrgData::deleteRegionKeepsShootsAndMemberships()
{
    // msgs records the messages the code under test shows, for the checks on shown and titles()
    // below.
    test::MessageScope msgs;
    Recordset regions;
    orgdata::OpenRegions(regions, kOrgA);
    regions.moveFirst();
    regions.moveNext(); // West: nothing names it
    // West is deleted and no message is shown.
    QVERIFY(orgdata::DeleteRegion(regions));
    QCOMPARE(orgdata::CurrentRegionKey(regions), kEast); // the first remaining
    QCOMPARE(msgs->shown.size(), 0);
    QVERIFY(!orgdata::DeleteRegion(regions)); // East, which a shoot and a member name
    QCOMPARE(msgs->titles(), QStringList{"Delete Not Allowed"});
    // The warning names the region by its RegionName and keeps the database's wording out.
    QCOMPARE(msgs->shown[0].prompt, QStringLiteral("The region East cannot be deleted: other records still depend on it."));
    QCOMPARE(orgdata::CurrentRegionKey(regions), kEast);
    // Only East is left for A; the refusal deleted nothing and left its users in place.
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Shoot WHERE gRegionKey = ?", {kEast}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Shooter_Org WHERE gRegionKey = ?", {kEast}), 1);
}

void TestOrgData::deleteOrgTakesItsRegionsOnly()
{
    test::MessageScope msgs;
    // Membership and shoot are cleared first so nothing names A. DeleteOrg then removes A with
    // East and West, while B's North stays.
    db::exec("DELETE FROM Shooter_Org");
    db::exec("DELETE FROM Shoot");
    Recordset org;
    orgdata::OpenOrg(org, kOrgA);
    QVERIFY(orgdata::DeleteOrg(org));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kOrgA}), 0);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 0);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgB}), 1);
    QCOMPARE(msgs->shown.size(), 0);

    // Nothing to delete (a new organisation that was never saved): an error.
    Recordset none;
    orgdata::OpenOrg(none, QString());
    QVERIFY_THROWS_EXCEPTION(AppError, orgdata::DeleteOrg(none));
}

// Memberships and shoots that name an organisation, or one of its regions,
// keep it: nothing is deleted and the user is told.
void TestOrgData::deleteInUseIsRefused_data()
{
    QTest::addColumn<QString>("setup"); // SQL that leaves one user of org A
    QTest::newRow("membership and shoot") << QString();
    QTest::newRow("membership of the organisation only")
        << "DELETE FROM Shoot; UPDATE Shooter_Org SET gRegionKey = NULL";
    // The membership moves to B but still names East, so only a region of A is in use.
    QTest::newRow("membership naming one of its regions")
        << "DELETE FROM Shoot; UPDATE Shooter_Org SET gOrgKey = '" + kOrgB + "'";
    QTest::newRow("shoot of the organisation only") << "DELETE FROM Shooter_Org; UPDATE Shoot SET gRegionKey = NULL";
    // The shoot moves to B but still names West, a region of A.
    QTest::newRow("shoot in one of its regions")
        << "DELETE FROM Shooter_Org; UPDATE Shoot SET gOrgKey = '" + kOrgB + "', gRegionKey = '" + kWest + "'";
}

void TestOrgData::deleteInUseIsRefused()
{
    QFETCH(QString, setup);
    // Each row's SQL is split at ';' into single statements. The empty first row runs nothing, so
    // both seeded users of A stay.
    for (const QString& sql : setup.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        db::exec(sql.trimmed());
    test::MessageScope msgs;
    Recordset org;
    orgdata::OpenOrg(org, kOrgA);
    // Refused: false is returned, and one warning is shown instead of an exception.
    QVERIFY(!orgdata::DeleteOrg(org));
    QCOMPARE(msgs->titles(), QStringList{"Delete Not Allowed"});
    QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
    QCOMPARE(msgs->shown[0].prompt,
             QStringLiteral("The organization Kelvo Benchrest cannot be deleted: other records still depend on it."));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kOrgA}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 2);
    // The org set still holds its row after the refusal.
    QCOMPARE(org.recordCount(), 1);
}

void TestOrgData::refusedDeleteIsAPlainWarning_data()
{
    QTest::addColumn<bool>("region");
    QTest::newRow("organization") << false;
    QTest::newRow("region") << true;
}

void TestOrgData::refusedDeleteIsAPlainWarning()
{
    QFETCH(bool, region);
    // A table that keeps what it names (none of ours does: the fixture
    // stands for a database whose relations refuse).
    // Nothing of ours names them: the refusal is the database's.
    db::exec("DELETE FROM Shooter_Org");
    db::exec("DELETE FROM Shoot");
    // Keeper names both A and East, while the fixed users (memberships and shoots) are empty. Any
    // refusal must come from the REFERENCES constraint, and it must reach the user as the same
    // warning as a refusal found in the data.
    db::exec("CREATE TABLE Keeper (gOrgKey GUID REFERENCES Org (gOrgKey), "
             "gRegionKey GUID REFERENCES Region (gRegionKey))");
    db::exec("INSERT INTO Keeper VALUES (?, ?)", {kOrgA, kEast});

    test::MessageScope msgs;
    Recordset rs;
    bool done = true;
    if (region) {
        orgdata::OpenRegions(rs, kOrgA);
        rs.moveFirst();
        done = orgdata::DeleteRegion(rs);
    } else {
        orgdata::OpenOrg(rs, kOrgA);
        done = orgdata::DeleteOrg(rs);
    }
    QVERIFY(!done);
    QCOMPARE(msgs->shown.size(), 1);
    QCOMPARE(msgs->shown[0].kind, MessageKind::Warning);
    QCOMPARE(msgs->shown[0].title, QStringLiteral("Delete Not Allowed"));
    QCOMPARE(msgs->shown[0].prompt, region ? QStringLiteral("The region East cannot be deleted: other records still depend on it.")
                                           : QStringLiteral("The organization Kelvo Benchrest cannot be deleted: other records still depend on it."));
    // The database's own error text never reaches the prompt.
    QVERIFY(!msgs->shown[0].prompt.contains("FOREIGN KEY", Qt::CaseInsensitive));
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Org WHERE gOrgKey = ?", {kOrgA}), 1);
    QCOMPARE(test::countOf("SELECT COUNT(*) FROM Region WHERE gOrgKey = ?", {kOrgA}), 2);
    // Nothing left either set: the region set still holds East and West, the org set its one row.
    QCOMPARE(rs.recordCount(), region ? 2 : 1);
}

void TestOrgData::otherDeleteFailuresRaise()
{
    test::MessageScope msgs;
    Recordset rs;
    rs.open("SELECT * FROM Region WHERE gOrgKey = ?", {kOrgA}); // read-only
    rs.moveFirst();
    rs.moveNext(); // West, which nothing names
    // This set comes from a plain open rather than OpenRegions. The failed delete raises AppError
    // with no message shown, because only a record still in use turns into a warning.
    QVERIFY_THROWS_EXCEPTION(AppError, orgdata::DeleteRegion(rs));
    QCOMPARE(msgs->shown.size(), 0);
}

QTEST_GUILESS_MAIN(TestOrgData)
#include "tst_orgdata.moc"
