// Teams, team types and memberships.
#include "platform/apperror.h"
#include "platform/recordset.h"
#include "registration/teams.h"
#include "registrationfixture.h"

#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;

namespace {

// Opens a fresh recordset each call, so the query runs again every time, and collects one named
// column as text for every row up to eof. No rows gives an empty list, so a caller that takes
// first() needs at least one row to come back.
QStringList column(const QString& sql, const QVariantList& params, const char* name)
{
    Recordset rs;
    rs.open(sql, params);
    QStringList out;
    for (; !rs.eof(); rs.moveNext())
        out << rs.value(QString::fromLatin1(name)).toString();
    return out;
}

} // namespace

// The shoots and shooters used here (m->spring, m->autumn, m->amos, m->bart, m->carl) come from
// the ShootsTest fixture. No test counts on a team left by another test: namesRefused expects the
// Team table to be empty.
class TestTeams : public fx::ShootsTest {
    Q_OBJECT
private slots:
    void builtInTypes()
    {
        // The built-in types exist before any test adds one, and they come back in name order.
        QCOMPARE(column(TeamTypeListQuery(), {}, "TeamTypeName"),
                 (QStringList{"4 Man Teams", "First Time Shooters", "Foreign Shooters", "Husband-Wife",
                              "Parent-Child", "Women Shooters"}));
        // The first type's key is pinned to a fixed value, and the later tests use that value as a
        // type that already exists.
        QCOMPARE(column(TeamTypeListQuery(), {}, "gTeamTypeKey").first(),
                 QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}"));
    }

    void addAndListByName()
    {
        // AddTeamType returns the new type's key. The quote mark in the name has to come back as
        // part of the name.
        const QString type = AddTeamType(QStringLiteral("Smith's Pairs"));
        QVERIFY(column(TeamTypeListQuery(), {}, "TeamTypeName").contains(QStringLiteral("Smith's Pairs")));
        AddTeam(m->spring, type, QStringLiteral("Zulu"));
        AddTeam(m->spring, type, QStringLiteral("O'Hara"));
        AddTeam(m->spring, type, QStringLiteral("Alpha"));
        // These are decoys, one in the other shoot and one of another type. TeamListQuery takes
        // {shoot, type} and must filter on both.
        AddTeam(m->autumn, type, QStringLiteral("Other shoot"));
        AddTeam(m->spring, QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}"), QStringLiteral("Other type"));
        // The teams come back in name order, not in the order they were added, so O'Hara falls
        // between Alpha and Zulu.
        QCOMPARE(column(TeamListQuery(), {m->spring, type}, "TeamName"), (QStringList{"Alpha", "O'Hara", "Zulu"}));
    }

    void namesRefused_data()
    {
        QTest::addColumn<QString>("name");
        // Both adders must refuse every name in these rows.
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("   ");
        QTest::newRow("51 characters") << QString(51, QLatin1Char('x'));
    }
    void namesRefused()
    {
        QFETCH(QString, name);
        // The count is taken first, so the check below holds whatever types already exist.
        const int types = test::countOf("SELECT COUNT(*) FROM TeamType");
        // A refusal is an AppError thrown, and it must leave no row behind.
        QVERIFY_THROWS_EXCEPTION(AppError, AddTeamType(name));
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 AddTeam(m->spring, QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}"), name));
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamType"), types);
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team"), 0);
    }

    void membersOncePerTeam()
    {
        const QString type = AddTeamType(QStringLiteral("Pairs"));
        const QString red = AddTeam(m->spring, type, QStringLiteral("Red"));
        const QString blue = AddTeam(m->spring, type, QStringLiteral("Blue"));
        QVERIFY(AddShooterToTeam(red, m->carl));
        QVERIFY(AddShooterToTeam(red, m->amos));
        // Adding the same shooter to the same team again returns false, with no second row.
        // Joining another team of the same type is allowed.
        QVERIFY(!AddShooterToTeam(red, m->amos));
        QVERIFY(AddShooterToTeam(blue, m->amos));
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter WHERE gTeamKey = ?", {red}), 2);
        QVERIFY(IsTeamMember(red, m->amos));
        QVERIFY(!IsTeamMember(red, m->bart));
        // By last, first name: Oakes, Amos before Oakes, Carl; the display
        // name is "Last, Nick-or-First Suffix".
        QCOMPARE(column(TeamMembersQuery(), {red}, "ShooterName"), (QStringList{"Oakes, Amos", "Oakes, Al Jr"}));
        // This removes him from red only, so his blue membership below is still there.
        RemoveShooterFromTeam(red, m->amos);
        QCOMPARE(column(TeamMembersQuery(), {red}, "gShooterKey"), QStringList{m->carl});
        QVERIFY(IsTeamMember(blue, m->amos));
    }

    // Only the shoot's teams of the same type, other than the one chosen.
    void otherTeams()
    {
        const QString pairs = AddTeamType(QStringLiteral("Pairs"));
        const QString trios = AddTeamType(QStringLiteral("Trios"));
        const QString red = AddTeam(m->spring, pairs, QStringLiteral("Red"));
        const QString blue = AddTeam(m->spring, pairs, QStringLiteral("Blue"));
        const QString green = AddTeam(m->spring, pairs, QStringLiteral("Green"));
        const QString trio = AddTeam(m->spring, trios, QStringLiteral("Trio"));
        const QString autumn = AddTeam(m->autumn, pairs, QStringLiteral("Autumn"));
        for (const QString& t : {red, blue, trio, autumn})
            AddShooterToTeam(t, m->bart);
        // Green is the team chosen, so bart's other pairs teams in spring remain, in name order.
        // Trio is left out by its type and autumn by its shoot.
        QCOMPARE(OtherTeamsOfShooter(m->bart, m->spring, pairs, green), (QStringList{"Blue", "Red"}));
        QCOMPARE(OtherTeamsOfShooter(m->bart, m->spring, pairs, red), QStringList{"Blue"});
        QCOMPARE(OtherTeamsOfShooter(m->bart, m->spring, trios, trio), QStringList{});
        // Amos belongs to none of these teams, so the list is empty.
        QCOMPARE(OtherTeamsOfShooter(m->amos, m->spring, pairs, green), QStringList{});
    }

    void removalCascades()
    {
        const QString pairs = AddTeamType(QStringLiteral("Pairs"));
        const QString trios = AddTeamType(QStringLiteral("Trios"));
        const QString red = AddTeam(m->spring, pairs, QStringLiteral("Red"));
        const QString autumn = AddTeam(m->autumn, pairs, QStringLiteral("Autumn"));
        const QString trio = AddTeam(m->spring, trios, QStringLiteral("Trio"));
        const QString blue = AddTeam(m->spring, trios, QStringLiteral("Blue"));
        for (const QString& t : {red, autumn, trio, blue})
            AddShooterToTeam(t, m->amos);
        AddShooterToTeam(trio, m->bart);

        // A type goes with its teams in every shoot and their members.
        RemoveTeamType(pairs);
        // Removing a type takes its teams in both shoots, red and autumn, along with their
        // memberships.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team WHERE gTeamTypeKey = ?", {pairs}), 0);
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter WHERE gTeamKey IN (?, ?)", {red, autumn}), 0);
        // A team goes with its members.
        RemoveTeam(trio);
        // Before this there were three memberships: amos and bart in trio, amos in blue. Removing
        // trio leaves only amos in blue.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter WHERE gTeamKey = ?", {trio}), 0);
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 1);
        // A shooter goes with his memberships, a shoot with its teams.
        db::exec(QStringLiteral("DELETE FROM Shooter WHERE gShooterKey = ?"), {m->amos});
        // These deletes go straight to the tables, so the emptying checked here comes from the
        // schema's own cascade rules, not from the team functions.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 0);
        db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {m->spring});
        // Blue was the last team and it belonged to spring, so deleting spring leaves no team.
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team"), 0);
    }

    // A quoted key matches nothing and removes nothing.
    void quotedKeys()
    {
        const QString pairs = AddTeamType(QStringLiteral("Pairs"));
        const QString red = AddTeam(m->spring, pairs, QStringLiteral("Red"));
        AddShooterToTeam(red, m->amos);
        // This key would match every row if it were pasted into SQL. The counts staying the same
        // show it is taken only as a value.
        RemoveTeam(QStringLiteral("x' OR '1'='1"));
        RemoveTeamType(QStringLiteral("x' OR '1'='1"));
        RemoveShooterFromTeam(red, QStringLiteral("x' OR '1'='1"));
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM TeamShooter"), 1);
        QCOMPARE(test::countOf("SELECT COUNT(*) FROM Team"), 1);
    }
};

// No widgets are made, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTeams)
#include "tst_teams.moc"
