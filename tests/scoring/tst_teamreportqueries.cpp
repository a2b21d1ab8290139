/*
 * Tests for CreateTeamReportQueries, which rebuilds the views TeamShooterComboAgg, TeamAggQuery,
 * TeamRankQuery and TeamShooterQuery for one shoot, combination agg and team type. fillTeams lays
 * down a combination agg over "HV" and "LV" member aggs through the fixture, then adds two team
 * types. addTeam adds one team and its TeamShooter rows. The views are read back as text lines by
 * teamRanks and listed. The checks cover shared ranks, team averages, row order, names with
 * quotes, column order, malformed keys that leave the views unchanged, and rebuilding for another
 * team type.
 */
#include "comboaggfixture.h"
#include "platform/connection.h"
#include "scoring/teamreportqueries.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

const QString kTypeA = QStringLiteral("{5A500000-0000-0000-0000-000000000001}");
const QString kTypeB = QStringLiteral("{5A500000-0000-0000-0000-000000000002}");

QString teamKey(int i)
{
    // Pads i to twelve digits, so team 3 ends in "000000000003}".
    return QStringLiteral("{5A600000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}

// Team i "Team <i>" of the shoot and type with these competitor numbers.
void addTeam(int i, const QString& type, const QList<int>& members, const QString& name = QString())
{
    // With no name given, the team is named "Team <i>". Members are competitor numbers that
    // shooterKey turns into shooter keys.
    db::exec(QStringLiteral("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, ?, ?)"),
             {teamKey(i), kShoot, name.isEmpty() ? QStringLiteral("Team %1").arg(i) : name, type});
    for (int n : members)
        db::exec(QStringLiteral("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)"),
                 {QStringLiteral("{5A700000-0000-0000-%1-%2}").arg(i, 4, 10, QLatin1Char('0')).arg(n, 12, 10,
                                                                                                 QLatin1Char('0')),
                  teamKey(i), shooterKey(n)});
}

void fillTeams(const QStringList& scores)
{
    fillComboAgg({"HV", "LV"}, scores);
    // The two types are deleted before they are inserted, so each exists exactly once, whatever
    // the fixture left behind.
    db::exec(QStringLiteral("DELETE FROM TeamType WHERE gTeamTypeKey IN (?, ?)"), {kTypeA, kTypeB});
    db::exec(QStringLiteral("INSERT INTO TeamType (gTeamTypeKey, TeamTypeName) VALUES (?, 'Pairs'), (?, 'Trios')"),
             {kTypeA, kTypeB});
}

void create(const QString& typeName = QStringLiteral("Pairs"))
{
    // Always builds for the Pairs key kTypeA. typeName is used only as the text shown in
    // TeamTypeName.
    CreateTeamReportQueries(kShoot, kComboAgg, kTypeA, typeName);
}

// "team teamAgg rank" from TeamRankQuery, by rank then team.
QStringList teamRanks()
{
    // TeamAgg is printed to four decimals, and tied ranks are ordered by team name so the list is
    // stable.
    return rowTexts(QStringLiteral("SELECT Team.TeamName, TeamRankQuery.TeamAgg, TeamRankQuery.\"Rank\" "
                                   "FROM TeamRankQuery INNER JOIN Team ON Team.gTeamKey = "
                                   "TeamRankQuery.gTeamKey ORDER BY TeamRankQuery.\"Rank\", Team.TeamName"),
                    [](const QSqlQuery& q) {
                        return QStringLiteral("%1 %2 %3")
                            .arg(q.value(0).toString(), QString::number(q.value(1).toDouble(), 'f', 4),
                                 q.value(2).toString());
                    });
}

// "team|number|agg|rank" of every TeamShooterQuery row in its order.
QStringList listed()
{
    // There is no ORDER BY, so the lines follow the view's own order.
    return rowTexts(QStringLiteral("SELECT TeamName, CompetitorNumber, Agg, \"Rank\" FROM TeamShooterQuery"),
                    [](const QSqlQuery& q) {
                        return QStringLiteral("%1|%2|%3|%4")
                            .arg(q.value(0).toString(), q.value(1).toString(),
                                 QString::number(q.value(2).toDouble(), 'f', 4), q.value(3).toString());
                    });
}

} // namespace

class TestTeamReportQueries : public ClassFolderTest {
    Q_OBJECT

private slots:
    void ranksShareAndSkip();
    void averageOverAllRows();
    void rowsAndOrder();
    void namesWithApostrophes();
    void columnsInOrder();
    void keysMustBeRecordKeys_data();
    void keysMustBeRecordKeys();
    void rebuiltForAnotherChoice();
};

void TestTeamReportQueries::ranksShareAndSkip()
{
    // Team 1 averages 0.2 and 0.3, and Team 2 averages 0.25 and 0.25. Both give 0.25 and share
    // rank 1. Team 3 at 0.4 is then ranked 3, skipping 2.
    fillTeams({"1 101 - 0.2000", "1 102 - 0.3000", "1 103 - 0.2500", "2 104 - 0.2500", "1 105 - 0.4000",
               "1 106 - 0.1000", "1 107 - 1.0000", "2 107 - 1.0625"});
    addTeam(1, kTypeA, {101, 102});
    addTeam(2, kTypeA, {103, 104});
    addTeam(3, kTypeA, {105});
    addTeam(4, kTypeB, {106}); // another type: never ranked
    addTeam(5, kTypeA, {107}); // 1.03125 rounds to the even 1.0312
    create();
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(teamRanks(), (QStringList{"Team 1 0.2500 1", "Team 2 0.2500 1", "Team 3 0.4000 3", "Team 5 1.0312 4"}));
}

void TestTeamReportQueries::averageOverAllRows()
{
    // 101 has two scored aggs, 102 one, 103 is not scored yet (0), 104 is
    // disqualified with a positive agg: every positive row counts once.
    fillTeams({"1 101 - 0.1000", "2 101 - 0.3000", "1 102 - 0.5000", "1 103 - 0", "2 103 - 0", "1 104 D 0.7000"});
    addTeam(1, kTypeA, {101, 102});
    addTeam(2, kTypeA, {103});
    addTeam(3, kTypeA, {104});
    create();
    QCOMPARE(teamRanks(), (QStringList{"Team 1 0.3000 1", "Team 3 0.7000 2"}));
    // The combination agg of 101 alone averages his two aggs: (0.1 + 0.3) / 2 = 0.2.
    QCOMPARE(db::scalar(QStringLiteral("SELECT Agg FROM TeamShooterComboAgg WHERE gShooterKey = ?"),
                        {shooterKey(101)})
                 .toDouble(),
             0.2);
}

void TestTeamReportQueries::rowsAndOrder()
{
    // 102 shoots under two numbers; 103 is on two teams; 104 has no scored
    // agg and is not listed; team 3 is another type.
    fillTeams({"1 101 - 0.3000", "1 102 - 0.2000", "2 102 - 0.4000", "1 103 - 0.1000", "1 104 - 0"});
    // 102's row in the second member agg gets number 55, so he is listed under both 102 and 55.
    db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = 55 WHERE gShooterKey = ? AND gAggKey = ?"),
             {shooterKey(102), memberAggKey(2)});
    addTeam(1, kTypeA, {101, 103, 104}, QStringLiteral("Blue"));
    addTeam(2, kTypeA, {102, 103}, QStringLiteral("Red"));
    addTeam(3, kTypeB, {101}, QStringLiteral("Green"));
    create();
    // Blue: (0.3 + 0.1) / 2 = 0.2; Red: (0.2 + 0.4 + 0.1) / 3 = 0.2333.
    QCOMPARE(listed(), (QStringList{"Blue|103|0.1000|1", "Blue|101|0.3000|1", "Red|103|0.1000|2",
                                    "Red|102|0.2000|2", "Red|55|0.4000|2"}));
}

void TestTeamReportQueries::namesWithApostrophes()
{
    fillTeams({"1 101 - 0.2000"});
    // Doubled quotes inside the SQL literal store single apostrophes.
    db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'O''Brien', NickName = 'D''Arcy', Suffix = 'jr.' "
                            "WHERE gShooterKey = ?"),
             {shooterKey(101)});
    db::exec(QStringLiteral("UPDATE Shoot SET ShootName = 'Smith''s Open'"));
    addTeam(1, kTypeA, {101}, QStringLiteral("O'Hara's Crew"));
    // The type name holds a quote and statement text. It must come back verbatim, and Team must
    // still hold its row.
    create(QStringLiteral("Shooter's Choice'); DROP TABLE Team; --"));
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QSqlQuery q = db::exec(QStringLiteral("SELECT TeamTypeName, ShooterName, TeamName, ShootName FROM TeamShooterQuery"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Shooter's Choice'); DROP TABLE Team; --"));
    // The expected name puts the nickname in place of the first name, then the last name and the
    // suffix.
    QCOMPARE(q.value(1).toString(), QStringLiteral("D'Arcy O'Brien jr."));
    QCOMPARE(q.value(2).toString(), QStringLiteral("O'Hara's Crew"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Smith's Open"));
    QVERIFY(!q.next());
    QCOMPARE(test::tableRows(QStringLiteral("Team")), 1);
}

void TestTeamReportQueries::columnsInOrder()
{
    fillTeams({"1 101 - 0.2000"});
    addTeam(1, kTypeA, {101});
    create();
    QSqlQuery q = db::exec(QStringLiteral("SELECT * FROM TeamShooterQuery"));
    QVERIFY(q.next());
    QStringList names;
    for (int i = 0; i < q.record().count(); ++i)
        names << q.record().fieldName(i);
    // All fourteen columns are checked in order, so adding or moving a column in the view breaks
    // this test.
    QCOMPARE(names, (QStringList{"gShooterKey", "ShootName", "StartDate", "EndDate", "ComboAggName",
                                 "CompetitorNumber", "TeamTypeName", "ShooterName", "Agg", "TeamName", "gTeamKey",
                                 "gShootKey", "TeamAgg", "Rank"}));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Grand"));
    // StartDate comes back as ISO text.
    QCOMPARE(q.value(2).toString(), QStringLiteral("2024-06-05"));
}

void TestTeamReportQueries::keysMustBeRecordKeys_data()
{
    QTest::addColumn<QString>("shoot");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("type");
    // The three keys are malformed in different ways: trailing SQL text, an empty key, and a key
    // without its braces (mid(1, 36) drops them).
    QTest::newRow("quote in shoot key") << kShoot + "' OR '1'='1" << kComboAgg << kTypeA;
    QTest::newRow("empty combination agg") << kShoot << QString() << kTypeA;
    QTest::newRow("team type without braces") << kShoot << kComboAgg << kTypeA.mid(1, 36);
}

void TestTeamReportQueries::keysMustBeRecordKeys()
{
    QFETCH(QString, shoot);
    QFETCH(QString, combo);
    QFETCH(QString, type);
    fillTeams({"1 101 - 0.2000"});
    addTeam(1, kTypeA, {101});
    create();
    // The view's SQL from a good build is kept, so the refused call can be shown to leave the view
    // exactly as it was.
    const QString before =
        db::scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'TeamShooterQuery'")).toString();
    CreateTeamReportQueries(shoot, combo, type, QStringLiteral("Pairs"));
    QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
    QVERIFY(m_scope.msgs().last()->prompt.contains(QStringLiteral("CreateTeamReportQueries")));
    QCOMPARE(db::scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'TeamShooterQuery'")).toString(),
             before);
    // No transaction may stay open after the refused call.
    QCOMPARE(db::transactionDepth(), 0);
}

void TestTeamReportQueries::rebuiltForAnotherChoice()
{
    fillTeams({"1 101 - 0.2000", "1 102 - 0.3000"});
    addTeam(1, kTypeA, {101});
    addTeam(2, kTypeB, {102});
    create();
    QCOMPARE(listed(), QStringList{"Team 1|101|0.2000|1"});
    CreateTeamReportQueries(kShoot, kComboAgg, kTypeB, QStringLiteral("Trios"));
    QCOMPARE(listed(), QStringList{"Team 2|102|0.3000|1"});
    QCOMPARE(db::scalar(QStringLiteral("SELECT TeamTypeName FROM TeamShooterQuery")).toString(),
             QStringLiteral("Trios"));
    // Rebuilding for Trios keeps exactly one view of each of the four names.
    QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'view' AND name IN "
                                       "('TeamShooterComboAgg', 'TeamAggQuery', 'TeamRankQuery', "
                                       "'TeamShooterQuery')")),
             4);
}

QTEST_GUILESS_MAIN(TestTeamReportQueries)
#include "tst_teamreportqueries.moc"
