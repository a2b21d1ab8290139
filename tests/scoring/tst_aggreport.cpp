/*
 * Checks that PrepAggReport fills MatchRankReport and CashOptionSmallGroup for one agg, and the
 * two helpers below read those tables back as text. fillShoot strings give a number, flags and
 * comma-separated groups. As the rows bear out, the first group field is the warm-up, '$' marks
 * the cash option, 'D' disqualified and 'X' excluded. Other cases call the pure steps directly:
 * MarkAggTies numbers ties without ranking, SetMatchRank then ranks, and BubbleSort orders values
 * up to an end. Every database case also checks that no message was shown, unless it forces a
 * failure.
 */
#include "platform/connection.h"
#include "scoring/aggreport.h"
#include "scoringfixture.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// "number tie rank" of every MatchRankReport row, in rank order.
QStringList ranking()
{
    return rowTexts(QStringLiteral("SELECT CompetitorNumber, Tie, Rank FROM MatchRankReport ORDER BY Rank"),
                    [](const QSqlQuery& q) {
                        QString line = q.value(0).toString();
                        // Tie is null for an untied shooter and is then skipped, so an untied row
                        // reads '102 1' and a tied one '102 T1 1'.
                        if (!q.value(1).isNull())
                            line += QLatin1Char(' ') + q.value(1).toString();
                        return line + QLatin1Char(' ') + q.value(2).toString();
                    });
}

// "Match|number|group|rank" of every CashOptionSmallGroup row, in order written.
QStringList cashOptionGroups()
{
    return rowTexts(QStringLiteral("SELECT \"Match\", CompetitorNumber, \"Group\", Rank FROM "
                                   "CashOptionSmallGroup ORDER BY CashOptionSmallGroupKey"),
                    [](const QSqlQuery& q) {
                        // Reading the group as float and printing it with QString::number's
                        // default six significant digits turns a stored 0.2 into '0.2', whatever
                        // binary noise it carries.
                        return QStringLiteral("%1|%2|%3|%4")
                            .arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toFloat()),
                                 q.value(3).toString());
                    });
}

} // namespace

// Each private slot is a QTest case, and each _data slot feeds the rows of its namesake; m_scope
// comes from ClassFolderTest and records the messages shown.
class TestAggReport : public ClassFolderTest {
    Q_OBJECT

private slots:
    void ties_data();
    void ties();
    void tiesAndRanks_data();
    void tiesAndRanks();
    void rankFollowsTieNumber();
    void rowValues();
    void noRows_data();
    void noRows();
    void cashOption_data();
    void cashOption();
    void storedValuesFromElsewhere();
    void failureLeavesTablesEmpty_data();
    void failureLeavesTablesEmpty();
    void noDistance();
    void bubbleSort_data();
    void bubbleSort();
};

// Rows give match count, distance in yards, shooter strings and the expected ranking. The agg is
// the average of the counted groups divided by distance/100. Equal aggs are split by each
// shooter's groups sorted smallest first, then by the lower number.
void TestAggReport::ties_data()
{
    QTest::addColumn<int>("matchCount");
    QTest::addColumn<int>("distance");
    QTest::addColumn<QStringList>("shooters");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no ties") << 5 << 100 << QStringList{"101 - ,0.300", "102 - ,0.200", "103 - ,0.250"}
                             << QStringList{"102 1", "103 2", "101 3"};
    // Summed in match order as doubles these three differ in the last bit.
    QTest::newRow("tie in any match order") << 5 << 100
                                            << QStringList{"103 - ,0.2,0.2,0.2", "102 - ,0.3,0.2,0.1", "101 - ,0.1,0.2,0.3"}
                                            << QStringList{"101 T1 1", "102 T2 2", "103 T3 3"};
    // 101 and 102 both sum to 1.0 over three groups, so 1.0/3/3 = 0.111 each, while 103 has 0.5/3
    // = 0.167. Both tied shooters sort to 0.1,0.2,0.7, so the lower number takes T1.
    QTest::newRow("tie at 300 yards") << 5 << 300 << QStringList{"101 - ,0.7,0.1,0.2", "102 - ,0.2,0.7,0.1", "103 - ,0.5"}
                                      << QStringList{"101 T1 1", "102 T2 2", "103 3"};
    // 101 and 102 average 0.3 over two groups, halved at 200 yards to 0.15, and 103 gets 0.155.
    // 102's best group of 0.1 beats 101's 0.2.
    QTest::newRow("tie at 200 yards") << 5 << 200 << QStringList{"101 - ,0.4,0.2", "102 - ,0.1,0.5", "103 - ,0.31,0.31"}
                                      << QStringList{"102 T1 1", "101 T2 2", "103 3"};
    // Both average 0.2 over eight matches, and only 102's eighth group of 0.1 separates them, so
    // match 8 takes part in the tie break.
    QTest::newRow("smallest group in match 8")
        << 8 << 100
        << QStringList{"101 - ,0.2,0.2,0.2,0.2,0.2,0.2,0.2,0.2", "102 - ,0.3,0.2,0.2,0.2,0.2,0.2,0.2,0.1"}
        << QStringList{"102 T1 1", "101 T2 2"};
    // Both average 0.3. 101's warm-up of 0.010 would win if it counted, yet 102 leads on its 0.2
    // group.
    QTest::newRow("warm-up never breaks a tie") << 5 << 100 << QStringList{"101 - 0.010,0.3,0.3", "102 - 0.500,0.2,0.4"}
                                                << QStringList{"102 T1 1", "101 T2 2"};
    QTest::newRow("group above the count never breaks a tie")
        << 5 << 100 << QStringList{"101 - ,0.3,0.3,,,,0.010", "102 - ,0.2,0.4"} << QStringList{"102 T1 1", "101 T2 2"};
    // Both average 0.3 and share the sorted groups 0.3,0.3, so 102's third group beats 101's
    // missing one.
    QTest::newRow("missing group after any group") << 5 << 100 << QStringList{"101 - ,0.3,0.3", "102 - ,0.3,0.3,0.3"}
                                                   << QStringList{"102 T1 1", "101 T2 2"};
    // 102 has no groups and 103 only empty ones. Both score an agg of 0, rank ahead of 101's 0.3
    // and tie with each other.
    QTest::newRow("unscored shooters first") << 5 << 100 << QStringList{"101 - ,0.3", "102 - ", "103 - ,,"}
                                             << QStringList{"102 T1 1", "103 T2 2", "101 3"};
    // 104 is given first, and both sort to 0.2,0.3. 102 still comes first, so full equality falls
    // back to the competitor number, not to input order.
    QTest::newRow("equal sorted groups keep numbers") << 5 << 100 << QStringList{"104 - ,0.3,0.2", "102 - ,0.2,0.3"}
                                                      << QStringList{"102 T1 1", "104 T2 2"};
    QStringList ten{"100 - ,0.100"};
    QStringList tenRanks{"100 1"};
    // Ten shooters of agg 0.2 whose best groups grow with k; numbered backwards.
    for (int k = 1; k <= 10; ++k) {
        // For k = 1 the shooter is 199 with groups 0.101 and 0.299 (agg 0.2), and k = 10 gives 190
        // with 0.110 and 0.290. Best groups grow with k, so 199 is T1 at rank 2 and 190 is T10 at
        // rank 11, behind 100's rank 1.
        ten << QStringLiteral("%1 - ,%2,%3").arg(200 - k).arg(0.100 + 0.001 * k, 0, 'f', 3).arg(0.300 - 0.001 * k, 0, 'f', 3);
        tenRanks << QStringLiteral("%1 T%2 %3").arg(200 - k).arg(k).arg(k + 1);
    }
    // 300's agg of 0.9 ranks last at 12. T10 must follow T9, so tie marks order as numbers; text
    // order would put T10 before T2.
    ten << "300 - ,0.900";
    tenRanks << "300 12";
    QTest::newRow("ten tied, T10 after T9") << 5 << 100 << ten << tenRanks;
    // There are two separate ties, at 0.2 and at 0.3. 103's 0.1 beats 104's 0.2, and 101's 0.2
    // beats 102's 0.3. Tie numbers restart at T1 for the second tie while ranks run on.
    QTest::newRow("two tie groups") << 5 << 100
                                    << QStringList{"101 - ,0.2,0.4", "102 - ,0.3,0.3", "103 - ,0.1,0.3", "104 - ,0.2,0.2"}
                                    << QStringList{"103 T1 1", "104 T2 2", "101 T1 3", "102 T2 4"};
}

// Builds the shoot without a warm-up match, runs the report and compares the rank table once no
// message has been shown.
void TestAggReport::ties()
{
    QFETCH(int, matchCount);
    QFETCH(int, distance);
    QFETCH(QStringList, shooters);
    QFETCH(QStringList, expected);
    fillShoot(matchCount, distance, false, shooters);
    PrepAggReport(kAgg);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(ranking(), expected);
}

// Entries "agg|g1,g2,..." (agg "-" for none, groups in micro-units, "-"
// for a missing one); expected "tie rank" of each entry in its place.
void TestAggReport::tiesAndRanks_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no ties, places kept") << QStringList{"0.3|", "0.2|", "0.25|"} << QStringList{"0 3", "0 1", "0 2"};
    // Sorted, the entries are 100000,300000 and 100000,200000. Equal best groups pass the decision
    // to the second group, where 200000 wins.
    QTest::newRow("sorted groups decide")
        << QStringList{"0.2|300000,100000", "0.2|200000,100000", "0.3|300000"} << QStringList{"2 2", "1 1", "0 3"};
    QTest::newRow("missing group after any group")
        << QStringList{"0.2|100000,-,200000", "0.2|100000,200000,300000"} << QStringList{"2 2", "1 1"};
    // Both entries without an agg tie with each other and take ranks 1 and 2, ahead of the 0.1
    // agg.
    QTest::newRow("no agg first, tied with no agg") << QStringList{"0.1|100000", "-|", "-|"}
                                                    << QStringList{"0 3", "1 1", "2 2"};
    // Both sort to 200000,300000 and tie fully, so they keep their given order as T1 then T2.
    QTest::newRow("equal sorted groups keep their order")
        << QStringList{"0.2|300000,200000", "0.2|200000,300000"} << QStringList{"1 1", "2 2"};
    QStringList ten{"0.9|"};
    QStringList tenExpected{"0 12"};
    // Ten of one agg value, given worst first.
    for (int k = 10; k >= 1; --k) {
        // k runs from 10 down to 1, so the k = 1 entry (group 100001) sits last yet gets T1 and
        // rank 2.
        ten << QStringLiteral("0.2|%1").arg(100000 + k);
        tenExpected << QStringLiteral("%1 %2").arg(k).arg(k + 1);
    }
    ten << "0.1|";
    tenExpected << "0 1";
    QTest::newRow("ten tied, T10 after T9") << ten << tenExpected;
}

// Builds AggRankEntry values straight from the strings, runs MarkAggTies and then SetMatchRank,
// and reads tie and rank back in the given order. The expected list therefore also proves that
// neither call reorders the vector.
void TestAggReport::tiesAndRanks()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, expected);
    std::vector<AggRankEntry> e;
    for (const QString& text : entries) {
        AggRankEntry entry;
        const QStringList parts = text.split(QLatin1Char('|'));
        if (parts[0] != QLatin1String("-"))
            entry.agg = parts[0].toDouble();
        // SkipEmptyParts makes '0.2|' give no groups. A '-' keeps its slot, so later groups stay
        // at their own match index.
        const QStringList groups = parts[1].split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int i = 0; i < groups.size(); ++i)
            if (groups[i] != QLatin1String("-"))
                entry.groups[i] = groups[i].toLongLong();
        e.push_back(entry);
    }
    // The entries are copied before marking so the loop below can prove that MarkAggTies leaves
    // every group in place.
    const std::vector<AggRankEntry> given = e;
    MarkAggTies(e);
    for (size_t i = 0; i < e.size(); ++i) {
        QCOMPARE(e[i].rank, 0);                // the marks give no rank
        QCOMPARE(e[i].groups, given[i].groups); // nor move a group
    }
    SetMatchRank(e);
    QStringList got;
    for (const AggRankEntry& entry : e)
        got << QStringLiteral("%1 %2").arg(entry.tie).arg(entry.rank);
    QCOMPARE(got, expected);
}

void TestAggReport::rankFollowsTieNumber()
{
    // The marks as given decide among equal values: "T2" before "T10".
    std::vector<AggRankEntry> e(4);
    e[0].agg = 0.2;
    e[0].tie = 10;
    e[1].agg = 0.2;
    e[1].tie = 2;
    e[2].agg = 0.1;
    e[3].agg = 0.2;
    e[3].tie = 9;
    SetMatchRank(e);
    // The 0.1 agg takes rank 1. The 0.2 entries follow by tie number 2, 9 and 10, taking ranks 2,
    // 3 and 4, and SetMatchRank keeps the tie values it was given.
    QCOMPARE(e[0].rank, 4);
    QCOMPARE(e[1].rank, 2);
    QCOMPARE(e[2].rank, 1);
    QCOMPARE(e[3].rank, 3);
    QCOMPARE(e[0].tie, 10);
}

void TestAggReport::rowValues()
{
    // 101 is a cash-option shooter with a warm-up of 0.100 and groups in matches 1 and 3. 102 is
    // disqualified and 103 excluded.
    fillShoot(5, 100, true, {"101 $ 0.100,0.250,,0.350", "102 D ,0.100", "103 X ,0.100"});
    // A nickname plus a cleared KelvoId shows the name built from the nickname and last name, and
    // a null id passed through.
    db::exec(QStringLiteral("UPDATE Shooter SET NickName = 'Ace', KelvoId = NULL WHERE gShooterKey = ?"), {shooterKey(101)});
    // 104 joins outside the cash option with an agg of 0.5, so it ranks behind 101.
    addShooter(QStringLiteral("104 - ,0.500"));
    PrepAggReport(kAgg);
    QSqlQuery q = db::exec(QStringLiteral("SELECT OrgName, RegionName, RangeNameCityState, ShootName, AggDescription, "
                                          "AggDate, DQ, CompetitorNumber, ShooterName, KelvoId, Match0, Match1, Match2, "
                                          "Match3, Match8, Agg, CashOption, Tie, Rank FROM MatchRankReport ORDER BY RecId"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Kelvo Benchrest"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("North East"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("Pine Ridge Austin TX"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Spring Open"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("Light Varmint"));
    QVERIFY(q.value(5).toString().startsWith(QLatin1String("2024-06-05")));
    QCOMPARE(q.value(6).toInt(), 0);
    QCOMPARE(q.value(7).toInt(), 101);
    QCOMPARE(q.value(8).toString(), QStringLiteral("Ace L101 "));
    QVERIFY(q.value(9).isNull());
    // Match0 holds the warm-up group and Match1 to Match3 the match groups, with Match2 null where
    // nothing was shot.
    QCOMPARE(q.value(10).toDouble(), 0.1);
    QCOMPARE(q.value(11).toDouble(), 0.25);
    QVERIFY(q.value(12).isNull());
    QCOMPARE(q.value(13).toDouble(), 0.35);
    QVERIFY(q.value(14).isNull());
    // Agg is (0.25 + 0.35) / 2 = 0.3 at 100 yards; the warm-up is not averaged in.
    QCOMPARE(q.value(15).toDouble(), 0.3);
    QCOMPARE(q.value(16).toString(), QStringLiteral("$"));
    QVERIFY(q.value(17).isNull());
    QCOMPARE(q.value(18).toInt(), 1);
    QVERIFY(q.next());
    QCOMPARE(q.value(7).toInt(), 104);
    QCOMPARE(q.value(9).toString(), QStringLiteral("K104"));
    QVERIFY(q.value(16).isNull());
    QVERIFY(!q.next()); // the disqualified and the excluded shooter are not ranked
}

void TestAggReport::noRows_data()
{
    QTest::addColumn<QStringList>("shooters");
    QTest::addColumn<QString>("missing");
    QTest::newRow("all disqualified or excluded") << QStringList{"101 D$ ,0.1", "102 X$ ,0.2"} << "";
    QTest::newRow("no organisation") << QStringList{"101 $ ,0.1"} << "Org";
    QTest::newRow("no region") << QStringList{"101 $ ,0.1"} << "Region";
    QTest::newRow("no range") << QStringList{"101 $ ,0.1"} << "\"Range\"";
}

void TestAggReport::noRows()
{
    QFETCH(QStringList, shooters);
    QFETCH(QString, missing);
    fillShoot(5, 100, false, {});
    // A run for another agg leaves rows in both tables.
    addShooters({"901 $ ,0.1", "902 $ ,0.2"}, kOtherAgg);
    // Running the other agg first fills both tables. The zero counts below then show that a later
    // run empties them before it writes.
    PrepAggReport(kOtherAgg);
    QCOMPARE(tableRows("MatchRankReport"), 2);
    QCOMPARE(tableRows("CashOptionSmallGroup"), 2);
    addShooters(shooters);
    // After the organisation, region or range rows are deleted, the run writes nothing and shows
    // no message.
    if (!missing.isEmpty())
        db::exec(QStringLiteral("DELETE FROM %1").arg(missing));
    PrepAggReport(kAgg);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(tableRows("MatchRankReport"), 0);
    QCOMPARE(tableRows("CashOptionSmallGroup"), 0);
}

void TestAggReport::cashOption_data()
{
    QTest::addColumn<int>("matchCount");
    QTest::addColumn<bool>("warmup");
    QTest::addColumn<QStringList>("shooters");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("no cash-option shooter") << 5 << true << QStringList{"101 - 0.1,0.2", "102 - 0.1,0.3"} << QStringList{};
    // In each match, cash-option shooters are ranked by group. Match 2 has only 103 and 101
    // because 102 left it blank, and 104 is outside the cash option despite its 0.01 groups.
    // Matches 4 and 5 have no groups and get no rows.
    QTest::newRow("three in a 5-match agg")
        << 5 << false << QStringList{"101 $ ,0.3,0.2", "102 $ ,0.2,,0.4", "103 $ ,0.25,0.1,0.5", "104 - ,0.01,0.01,0.01"}
        << QStringList{"Match 1|102|0.2|1", "Match 1|103|0.25|2", "Match 1|101|0.3|3", "Match 2|103|0.1|1",
                       "Match 2|101|0.2|2", "Match 3|102|0.4|1", "Match 3|103|0.5|2"};
    // Both shot 0.2 in match 1, and 102's agg of 0.2 beats 101's 0.3.
    QTest::newRow("equal groups by agg value") << 5 << false << QStringList{"101 $ ,0.2,0.4", "102 $ ,0.2,0.2"}
                                               << QStringList{"Match 1|102|0.2|1", "Match 1|101|0.2|2",
                                                              "Match 2|102|0.2|1", "Match 2|101|0.4|2"};
    // With a count of 2, only two of the four match-1 groups get rows. The row above writes seven
    // rows for a count of five, so the cap applies per match.
    QTest::newRow("at most match-count rows") << 2 << false
                                              << QStringList{"101 $ ,0.4", "102 $ ,0.3", "103 $ ,0.2", "104 $ ,0.1"}
                                              << QStringList{"Match 1|104|0.1|1", "Match 1|103|0.2|2"};
    // The warm-up row uses the match name 'Warmup' and rank 0 and names 102's 0.12. 103's 0.01
    // does not count, because 103 is outside the cash option.
    QTest::newRow("warm-up row first") << 2 << true << QStringList{"101 $ 0.15,0.3", "102 $ 0.12,0.2", "103 - 0.01,0.9"}
                                       << QStringList{"Warmup|102|0.12|0", "Match 1|102|0.2|1", "Match 1|101|0.3|2"};
    // The warm-up row names the best of all cash-option shooters: one of
    // them without a warm-up group leaves it out.
    QTest::newRow("one without a warm-up") << 1 << true << QStringList{"101 $ ,0.1", "102 $ 0.18,0.2"}
                                           << QStringList{"Match 1|101|0.1|1"};
    QTest::newRow("one outside the cash option without a warm-up")
        << 2 << true << QStringList{"101 - ,0.1", "102 $ 0.18,0.2", "103 $ 0.15,0.3"}
        << QStringList{"Warmup|103|0.15|0", "Match 1|102|0.2|1", "Match 1|103|0.3|2"};
    // 101's warm-up value is ignored when fillShoot builds no warm-up match.
    QTest::newRow("warm-up of an agg without one") << 1 << false << QStringList{"101 $ 0.05,0.1"}
                                                   << QStringList{"Match 1|101|0.1|1"};
    // The flags may come in either order: '$D' still disqualifies.
    QTest::newRow("disqualified never") << 1 << false << QStringList{"101 $D ,0.1", "102 $ ,0.2"}
                                        << QStringList{"Match 1|102|0.2|1"};
}

void TestAggReport::cashOption()
{
    QFETCH(int, matchCount);
    QFETCH(bool, warmup);
    QFETCH(QStringList, shooters);
    QFETCH(QStringList, expected);
    fillShoot(matchCount, 100, warmup, shooters);
    PrepAggReport(kAgg);
    QVERIFY(m_scope.msgs().shown.isEmpty());
    QCOMPARE(cashOptionGroups(), expected);
}

void TestAggReport::storedValuesFromElsewhere()
{
    // Values summed in match order by another program, and one left over from
    // a higher match count: the groups decide.
    fillShoot(2, 100, false, {"101 - ,0.1,0.5,0.2", "102 - ,0.3,0.3", "103 - ,0.25,0.25"});
    // The stored Agg values are overwritten with odd ones. The ranking comes from the groups,
    // recomputed as 0.3 for both 101 and 102, since 101's third group is beyond the count of 2;
    // 101 then wins on its 0.1 group.
    db::exec(QStringLiteral("UPDATE Matches SET Agg = ? WHERE gShooterKey = ?"), {0.30000000000000004, shooterKey(102)});
    db::exec(QStringLiteral("UPDATE Matches SET Agg = ? WHERE gShooterKey = ?"), {0.2666, shooterKey(101)});
    PrepAggReport(kAgg);
    QCOMPARE(ranking(), (QStringList{"103 1", "101 T1 2", "102 T2 3"}));
    // Exactly two rows hold 0.3, so the written Agg is the recomputed value, not the stored
    // 0.30000000000000004 or 0.2666.
    QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport WHERE Agg = 0.3")), 2);
}

void TestAggReport::failureLeavesTablesEmpty_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("rank table") << "MatchRankReport";
    QTest::newRow("cash-option groups") << "CashOptionSmallGroup";
}

void TestAggReport::failureLeavesTablesEmpty()
{
    QFETCH(QString, table);
    fillShoot(5, 100, false, {"101 $ ,0.1", "102 $ ,0.2"});
    addShooters({"901 $ ,0.1", "902 $ ,0.2"}, kOtherAgg);
    PrepAggReport(kOtherAgg);
    QCOMPARE(tableRows("MatchRankReport"), 2);
    // The trigger refuses only competitor 102's row, so the run fails part way through writing the
    // chosen table.
    db::exec(QStringLiteral("CREATE TRIGGER FailInsert BEFORE INSERT ON %1 WHEN CAST(NEW.CompetitorNumber AS TEXT) = '102' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(table));
    PrepAggReport(kAgg);
    db::exec(QStringLiteral("DROP TRIGGER FailInsert"));
    // Both tables end up empty, including the other agg's rows from the earlier run, and exactly
    // one Application Error names the module and the procedure.
    QCOMPARE(tableRows("MatchRankReport"), 0);
    QCOMPARE(tableRows("CashOptionSmallGroup"), 0);
    QCOMPARE(m_scope.msgs().shown.size(), 1);
    QCOMPARE(m_scope.msgs().last()->title, QStringLiteral("Application Error"));
    QVERIFY(m_scope.msgs().last()->prompt.contains(QLatin1String("Module modVorlane Procedure PrepAggReport")));
}

void TestAggReport::noDistance()
{
    fillShoot(5, 0, false, {"101 $ ,0.1"});
    addShooters({"901 $ ,0.1"}, kOtherAgg);
    // Without a WHERE clause the update sets every agg's distance: 100 lets the other agg's run
    // fill the tables, and 0 then makes this agg's run fail.
    db::exec(QStringLiteral("UPDATE AggType SET Distance = 100"));
    PrepAggReport(kOtherAgg);
    db::exec(QStringLiteral("UPDATE AggType SET Distance = 0"));
    PrepAggReport(kAgg);
    // The failed run still clears the earlier rows and reports error 11.
    QCOMPARE(tableRows("MatchRankReport"), 0);
    QCOMPARE(tableRows("CashOptionSmallGroup"), 0);
    QVERIFY(m_scope.msgs().last());
    QVERIFY(m_scope.msgs().last()->prompt.contains(QLatin1String("Error Number 11 - Division by zero")));
}

void TestAggReport::bubbleSort_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("end");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QVariantList>("sorted");
    QTest::newRow("ascending") << QVariantList{0.3, 0.1, 0.2} << -1 << false << QVariantList{0.1, 0.2, 0.3};
    QTest::newRow("descending") << QVariantList{0.1, 0.3, 0.2} << -1 << true << QVariantList{0.3, 0.2, 0.1};
    // An end of 1 limits sorting to the first two slots: 0.3 and 0.1 swap, and 0.05 stays last.
    QTest::newRow("up to an end") << QVariantList{0.3, 0.1, 0.05} << 1 << false << QVariantList{0.1, 0.3, 0.05};
    // An empty value in the middle blocks every swap, so 0.3 stays ahead of 0.1.
    QTest::newRow("empty never swaps") << QVariantList{0.3, QVariant(), 0.1} << -1 << false
                                       << QVariantList{0.3, QVariant(), 0.1};
}

void TestAggReport::bubbleSort()
{
    QFETCH(QVariantList, values);
    QFETCH(int, end);
    QFETCH(bool, descending);
    QFETCH(QVariantList, sorted);
    std::vector<QVariant> v(values.begin(), values.end());
    BubbleSort(v, end, descending);
    QCOMPARE(QVariantList(v.begin(), v.end()), sorted);
}

QTEST_GUILESS_MAIN(TestAggReport)
#include "tst_aggreport.moc"
