/*
 * Checks the combination agg report. PrepComboAggReport merges each shooter's member-agg scores
 * into one ComboAggReport row with a grand agg, a tie mark, per-slot group averages and a rank,
 * and returns false when it writes nothing. fillComboAgg entries give a member-agg index, number,
 * flags, agg and optional groups. ranking() reads rows in rank order with the grand agg at four
 * decimals, and rowOf() reads chosen columns of one shooter's row. Other cases drive half-even
 * rounding, SortComboAggGroups and MarkComboAggTies on their own.
 */
#include "comboaggfixture.h"
#include "platform/connection.h"
#include "scoring/comboaggreport.h"
#include "scoring/evenrounding.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// "number grandAgg [tie] rank" of every ComboAggReport row in rank order,
// the grand agg with four decimals.
QStringList ranking()
{
    return rowTexts(
        QStringLiteral("SELECT CompetitorNumber, GrandAgg, Tie, \"Rank\" FROM ComboAggReport ORDER BY \"Rank\""),
        [](const QSqlQuery& q) {
            QString line = q.value(0).toString() + QLatin1Char(' ') + QString::number(q.value(1).toDouble(), 'f', 4);
            // Tie may be null or an empty string for an untied row, and both are left out.
            if (!q.value(2).isNull() && !q.value(2).toString().isEmpty())
                line += QLatin1Char(' ') + q.value(2).toString();
            return line + QLatin1Char(' ') + q.value(3).toString();
        });
}

int reportRows()
{
    return test::tableRows(QStringLiteral("ComboAggReport"));
}

QVariantList rowOf(int number, const QString& columns)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM ComboAggReport WHERE gShooterKey = ?").arg(columns),
                           {shooterKey(number)});
    QVariantList out;
    // An empty list means the shooter has no row.
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i);
    return out;
}

} // namespace

class TestComboAggReport : public ClassFolderTest {
    Q_OBJECT

private slots:
    void roundHalfEven_data();
    void roundHalfEven();
    void ranking_data();
    void ranking();
    void rowValues();
    void tieAverages();
    void sortGroups_data();
    void sortGroups();
    void nothingToReport_data();
    void nothingToReport();
    void failureLeavesTableEmpty();
    void markTiesAlone();
};

void TestComboAggReport::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    // 1.03125 is an exact binary half. The digit before it is 2, which is even, so it stays;
    // 1.09375 has 7, which is odd, so it goes up to 1.0938.
    QTest::newRow("half down to even") << 1.03125 << "1.0312";
    QTest::newRow("half up to even") << 1.09375 << "1.0938";
    QTest::newRow("below half") << 0.12344 << "0.1234";
    QTest::newRow("above half") << 0.12346 << "0.1235";
    // 0.00005 is a little less than a half in binary; the decimal form decides.
    QTest::newRow("decimal half, binary below") << 0.00015 << "0.0002";
    // 0.00025 is a decimal half after the even digit 2, so it stays at 0.0002.
    QTest::newRow("decimal half to even zero") << 0.00025 << "0.0002";
    // Rounding 0.99995 up carries through every nine into 1.0000.
    QTest::newRow("carry") << 0.99995 << "1.0000";
    // The odd 3 before the half goes up to 4, away from zero for a negative value.
    QTest::newRow("negative") << -1.03135 << "-1.0314";
    QTest::newRow("zero") << 0.0 << "0.0000";
    QTest::newRow("sum of tenths") << (0.1 + 0.2) << "0.3000";
}

void TestComboAggReport::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(FormatDecimalsHalfEven(value, 4), expected);
    // RoundHalfEven must agree, as a double, with the formatted text.
    QCOMPARE(RoundHalfEven(value, 4), expected.toDouble());
}

void TestComboAggReport::ranking_data()
{
    QTest::addColumn<QStringList>("abbrevs");
    QTest::addColumn<QStringList>("scores");
    QTest::addColumn<QStringList>("expected");
    // The grand agg is the average of a shooter's member aggs: 101 gets (0.3+0.2)/2 = 0.25, 102
    // gets 0.2 and 103 gets 0.45.
    QTest::newRow("grand aggs") << QStringList{"HV", "LV"}
                                << QStringList{"1 101 - 0.3000", "2 101 - 0.2000", "1 102 - 0.2000", "2 102 - 0.2000",
                                               "1 103 - 0.4000", "2 103 - 0.5000"}
                                << QStringList{"102 0.2000 1", "101 0.2500 2", "103 0.4500 3"};
    // (1.0+1.0625)/2 = 1.03125 rounds to 1.0312, and (1.0625+1.125)/2 = 1.09375 rounds to 1.0938,
    // both half to even.
    QTest::newRow("halves to even") << QStringList{"HV", "LV"}
                                    << QStringList{"1 101 - 1.0000", "2 101 - 1.0625", "1 102 - 1.0625",
                                                   "2 102 - 1.1250"}
                                    << QStringList{"101 1.0312 1", "102 1.0938 2"};
    // 0.12344 and 0.12341 both round to 0.1234 and tie, and 101's 0.2 group beats 103's 0.3. 102's
    // 0.12346 rounds to 0.1235 and ranks third despite its best group of 0.1, so ties are judged
    // on the rounded value.
    QTest::newRow("rounded grand aggs tie")
        << QStringList{"LV"} << QStringList{"1 101 - 0.12344 0.2", "1 102 - 0.12346 0.1", "1 103 - 0.12341 0.3"}
        << QStringList{"101 0.1234 T1 1", "103 0.1234 T2 2", "102 0.1235 3"};
    QTest::newRow("ties broken by best groups")
        << QStringList{"HV", "LV"}
        << QStringList{"1 101 - 0.3000 0.4,0.2,0.3", "2 101 - 0.2000 0.2,0.2,0.2", "1 102 - 0.2000 0.3,0.1,0.2",
                       "2 102 - 0.3000 0.3,0.3,0.25", "1 103 - 0.1000 0.1,0.1,0.1"}
        // Best groups: 101 0.2 and 0.2 (average 0.2), 102 0.1 and 0.25 (0.175).
        << QStringList{"103 0.1000 1", "102 0.2500 T1 2", "101 0.2500 T2 3"};
    // The best groups are both 0.1, so the second-best groups decide: 101's 0.2 beats 102's 0.25,
    // giving 101 T1.
    QTest::newRow("second-best groups decide")
        << QStringList{"LV"} << QStringList{"1 101 - 0.2000 0.1,0.3,0.2", "1 102 - 0.2000 0.25,0.1,0.25"}
        << QStringList{"101 0.2000 T1 1", "102 0.2000 T2 2"};
    // 102 has only an LV agg, so its grand agg averages that one alone at 0.25 and beats 101's
    // 0.3.
    QTest::newRow("missing agg is 999.9999, fewer aggs can lead")
        << QStringList{"HV", "LV"} << QStringList{"1 101 - 0.3000", "2 101 - 0.3000", "2 102 - 0.2500"}
        << QStringList{"102 0.2500 1", "101 0.3000 2"};
    // 101 is disqualified in HV and 102 excluded in LV, and each leaves the whole report, not just
    // that agg.
    QTest::newRow("disqualified or excluded anywhere leave")
        << QStringList{"HV", "LV"}
        << QStringList{"1 101 D 0.1000", "2 101 - 0.1000", "1 102 - 0.2000", "2 102 X 0.2000", "1 103 - 0.3000"}
        << QStringList{"103 0.3000 1"};
    // 101's zero in the unscored LV is not averaged in, so his grand agg stays at 0.3.
    QTest::newRow("unscored member agg keeps its shooters")
        << QStringList{"HV", "LV"}
        << QStringList{"1 101 - 0.3000", "2 101 - 0", "2 102 - 0", "1 103 - 0", "1 104 - 0.2000"}
        // 103 is registered in the scored HV agg without a score: he leaves;
        // 102 has only the unscored LV row: grand agg 0, first.
        << QStringList{"102 0.0000 1", "104 0.2000 2", "101 0.3000 3"};
    QStringList ten, tenRanks;
    for (int k = 1; k <= 10; ++k) {
        // Shooter 200-k has an agg of 0.2 with a best group of 0.1+0.001k. So 199 is T1 at rank 1,
        // down to 190 as T10 at rank 10, and 300 at 0.9 ranks 11.
        ten << QStringLiteral("1 %1 - 0.2000 %2,0.3").arg(200 - k).arg(0.1 + 0.001 * k, 0, 'f', 3);
        tenRanks << QStringLiteral("%1 0.2000 T%2 %2").arg(200 - k).arg(k);
    }
    ten << "1 300 - 0.9000";
    tenRanks << "300 0.9000 11";
    QTest::newRow("ten tied, T10 after T9") << QStringList{"LV"} << ten << tenRanks;
}

void TestComboAggReport::ranking()
{
    QFETCH(QStringList, abbrevs);
    QFETCH(QStringList, scores);
    QFETCH(QStringList, expected);
    fillComboAgg(abbrevs, scores);
    // The report is run for the shoot and combo agg under the name 'Grand', which rowValues finds
    // in ComboAggName.
    QVERIFY(PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    QCOMPARE(::ranking(), expected);
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

void TestComboAggReport::rowValues()
{
    // Member aggs given as LV then HV: the pairs follow the abbreviations.
    fillComboAgg({"LV", "HV"}, {"1 101 $ 0.2500", "2 101 - 0.3500", "1 102 - 0.3100"});
    db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'O''Brien', NickName = 'Ace' WHERE gShooterKey = ?"),
             {shooterKey(101)});
    db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = 7 WHERE gShooterKey = ? AND gAggKey = ?"),
             {shooterKey(101), memberAggKey(1)});
    QVERIFY(PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    const QVariantList r = rowOf(101, QStringLiteral(
        "gShootKey, gComboAggKey, ComboAggName, ShooterName, KelvoId, AggAbbrev1, Agg1, AggAbbrev2, Agg2, "
        "AggAbbrev3, Agg3, CompetitorNumber, GrandAgg, CashOption, ShootName, OrgName, RegionName, "
        "RangeNameCityState, ShootDateRange, Tie, MatchAvg1"));
    QCOMPARE(r.size(), 21);
    QCOMPARE(r[0].toString(), kShoot);
    QCOMPARE(r[1].toString(), kComboAgg);
    QCOMPARE(r[2].toString(), QStringLiteral("Grand"));
    // The apostrophe in O'Brien is stored as U+2019, and no plain apostrophe remains.
    QVERIFY2(r[3].toString().contains(QStringLiteral("O\u2019Brien")), qPrintable(r[3].toString()));
    QVERIFY(!r[3].toString().contains(QLatin1Char('\'')));
    QCOMPARE(r[4].toString(), QStringLiteral("K101"));
    // HV and its 0.35 take slot 1, LV and its 0.25 take slot 2, and slot 3 stays null.
    QCOMPARE(r[5].toString(), QStringLiteral("HV"));
    QCOMPARE(r[6].toDouble(), 0.35);
    QCOMPARE(r[7].toString(), QStringLiteral("LV"));
    QCOMPARE(r[8].toDouble(), 0.25);
    QVERIFY(r[9].isNull());
    QVERIFY(r[10].isNull());
    // The competitor number of the last member agg (LV) he has a row in.
    QCOMPARE(r[11].toInt(), 7);
    // GrandAgg is (0.35+0.25)/2 = 0.3. CashOption '$' comes from the LV row even though the HV row
    // has none.
    QCOMPARE(r[12].toDouble(), 0.3);
    QCOMPARE(r[13].toString(), QStringLiteral("$"));
    QCOMPARE(r[14].toString(), QStringLiteral("Spring Open"));
    QCOMPARE(r[15].toString(), QStringLiteral("Kelvo Benchrest"));
    QCOMPARE(r[16].toString(), QStringLiteral("North East"));
    QCOMPARE(r[17].toString(), QStringLiteral("Pine Ridge,  Austin TX"));
    QCOMPARE(r[18].toString(), QStringLiteral("06/05/2024 - 06/07/2024"));
    QVERIFY(r[19].isNull() || r[19].toString().isEmpty());
    // With no tie, MatchAvg1 stays 0.
    QCOMPARE(r[20].toDouble(), 0.0);

    const QVariantList other = rowOf(102, QStringLiteral("Agg1, AggAbbrev1, CashOption, CompetitorNumber"));
    // 102 has no HV score, so slot 1 shows 999.9999 while still naming HV.
    QCOMPARE(other[0].toDouble(), 999.9999);
    QCOMPARE(other[1].toString(), QStringLiteral("HV"));
    QVERIFY(other[2].isNull());
    QCOMPARE(other[3].toInt(), 102);
}

void TestComboAggReport::tieAverages()
{
    // An 8-match agg: all eight groups of 101 are sorted before averaging.
    fillComboAgg({"HV", "LV"}, {"1 101 - 0.2000 0.8,0.7,0.6,0.5,0.4,0.3,0.2,0.1", "2 101 - 0.2000 0.3,0.1",
                                "1 102 - 0.2000 0.2,0.2"});
    QVERIFY(PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    const QVariantList r = rowOf(101, QStringLiteral("MatchAvg1, MatchAvg2, MatchAvg3, MatchAvg8, Tie"));
    // MatchAvg n averages the n-th smallest group of each member agg that has one. Slot 1 is
    // (0.1+0.1)/2, slot 2 is (0.2+0.3)/2, slot 3 is only HV's 0.3, and slot 8 is HV's 0.8. The
    // values are compared as floats.
    QCOMPARE(r[0].toFloat(), (0.1f + 0.1f) / 2.0f);
    QCOMPARE(r[1].toFloat(), (0.2f + 0.3f) / 2.0f);
    QCOMPARE(r[2].toFloat(), 0.3f);
    QCOMPARE(r[3].toFloat(), 0.8f);
    // 101 and 102 tie at a grand agg of 0.2, and 101's slot-1 average of 0.1 beats 102's 0.2.
    QCOMPARE(r[4].toString(), QStringLiteral("T1"));
    const QVariantList s = rowOf(102, QStringLiteral("MatchAvg1, MatchAvg3, Tie"));
    QCOMPARE(s[0].toFloat(), 0.2f);
    // 102 has no third group in any member agg, so MatchAvg3 is 0.
    QCOMPARE(s[1].toFloat(), 0.0f);
    QCOMPARE(s[2].toString(), QStringLiteral("T2"));
}

void TestComboAggReport::sortGroups_data()
{
    QTest::addColumn<QVariantList>("groups");
    QTest::addColumn<QVariantList>("expected");
    const QVariant e;
    QTest::newRow("all eight") << QVariantList{0.8, 0.7, 0.6, 0.5, 0.4, 0.3, 0.2, 0.1}
                               << QVariantList{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8};
    // Sorting stops at the first empty slot, so 0.05 after it stays put.
    QTest::newRow("up to the first empty") << QVariantList{0.3, 0.2, 0.1, e, 0.05, e, e, e}
                                           << QVariantList{0.1, 0.2, 0.3, e, 0.05, e, e, e};
    // A zero also stops the sort, so only 0.3 and 0.2 swap.
    QTest::newRow("up to the first zero") << QVariantList{0.3, 0.2, 0.0, 0.1, e, e, e, e}
                                          << QVariantList{0.2, 0.3, 0.0, 0.1, e, e, e, e};
    // A leading empty slot is passed over, and the groups after it sort up to the next empty one.
    QTest::newRow("empty first stays") << QVariantList{e, 0.3, 0.2, 0.1, e, e, e, e}
                                       << QVariantList{e, 0.1, 0.2, 0.3, e, e, e, e};
}

void TestComboAggReport::sortGroups()
{
    QFETCH(QVariantList, groups);
    QFETCH(QVariantList, expected);
    std::vector<QVariant> g(groups.begin(), groups.end());
    SortComboAggGroups(g);
    QCOMPARE(QVariantList(g.begin(), g.end()), expected);
}

void TestComboAggReport::nothingToReport_data()
{
    QTest::addColumn<QStringList>("abbrevs");
    QTest::addColumn<QStringList>("scores");
    QTest::newRow("no member aggs") << QStringList{} << QStringList{};
    QTest::newRow("nobody scored") << QStringList{"HV", "LV"} << QStringList{"1 101 - 0", "2 102 - 0"};
}

void TestComboAggReport::nothingToReport()
{
    QFETCH(QStringList, abbrevs);
    QFETCH(QStringList, scores);
    fillComboAgg(abbrevs, scores);
    // A stray row shows that the table is emptied even when nothing is written.
    db::exec(QStringLiteral("INSERT INTO ComboAggReport (ShooterName) VALUES ('left over')"));
    // The run returns false and shows a single 'Nothing To Report' message.
    QVERIFY(!PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Nothing To Report")});
    QCOMPARE(m_scope.msgs().last()->prompt, QStringLiteral("No aggs have been scored for this Combination Agg."));
    QCOMPARE(reportRows(), 0);
}

void TestComboAggReport::failureLeavesTableEmpty()
{
    // More member aggs than the table has pairs for: the run fails part way.
    QStringList abbrevs, scores;
    for (int i = 1; i <= 13; ++i) {
        // Two-digit abbreviations A01 to A13 keep text order the same as number order.
        abbrevs << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
        scores << QStringLiteral("%1 101 - 0.2000").arg(i);
    }
    fillComboAgg(abbrevs, scores);
    db::exec(QStringLiteral("INSERT INTO ComboAggReport (ShooterName) VALUES ('left over')"));
    QVERIFY(!PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
    QVERIFY(m_scope.msgs().last()->prompt.contains(QStringLiteral("PrepComboAggReport")));
    // The leftover row is gone, and a transactionDepth of 0 shows that no transaction is left open
    // after the failure.
    QCOMPARE(reportRows(), 0);
    QCOMPARE(db::transactionDepth(), 0);
}

void TestComboAggReport::markTiesAlone()
{
    // After the run, 101 and 102 tie at 0.2 and 103 stands alone at 0.3.
    fillComboAgg({"LV"}, {"1 101 - 0.2000 0.3,0.1", "1 102 - 0.2000 0.1,0.2", "1 103 - 0.3000 0.3"});
    QVERIFY(PrepComboAggReport(kShoot, kComboAgg, QStringLiteral("Grand")));
    // A row whose tie went away loses its mark and averages.
    db::exec(QStringLiteral("UPDATE ComboAggReport SET GrandAgg = 0.25 WHERE gShooterKey = ?"), {shooterKey(101)});
    // MarkComboAggTies works on the rows already in ComboAggReport. With 101 moved to 0.25, 102
    // has no partner left, both lose their marks, and 101's MatchAvg1 drops to 0.
    MarkComboAggTies();
    QCOMPARE(rowOf(101, QStringLiteral("Tie, MatchAvg1"))[1].toDouble(), 0.0);
    QVERIFY(rowOf(101, QStringLiteral("Tie"))[0].isNull());
    QVERIFY(rowOf(102, QStringLiteral("Tie"))[0].isNull());
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

QTEST_GUILESS_MAIN(TestComboAggReport)
#include "tst_comboaggreport.moc"
