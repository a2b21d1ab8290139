/*
 * Checks the agg value arithmetic. CalcAggValue averages the groups of the counted matches and
 * divides by distance/100, IsPossibleGroup and GroupMicroUnits bound single groups, and
 * FormatDecimals prints values to three places. GetAggScale and FindSmallGroup read an agg from
 * the database. Results are compared bit for bit with sameBits, so a value that is only close
 * fails. groupsOf turns a comma list into MatchGroups, leaving empty slots unset.
 */
#include "common/decimals.h"
#include "platform/connection.h"
#include "scoring/aggvalue.h"
#include "scoringfixture.h"
#include "testsupport.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// "0.250,,0.350" -> Match1 0.250, Match2 empty, Match3 0.350.
MatchGroups groupsOf(const QString& text)
{
    MatchGroups g;
    const QStringList parts = text.split(QLatin1Char(','));
    // Fields past kMaxMatches are dropped.
    for (int i = 0; i < parts.size() && i < kMaxMatches; ++i)
        if (!parts[i].isEmpty())
            g[i] = parts[i].toDouble();
    return g;
}

// memcmp compares the raw bits, which is stricter than ==: it tells 0.0 from -0.0, and a result
// one bit away fails.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class TestAggValue : public ClassFolderTest {
    Q_OBJECT

private slots:
    void aggValue_data();
    void aggValue();
    void equalResultsAreIdentical_data();
    void equalResultsAreIdentical();
    void failures();
    void possibleGroups_data();
    void possibleGroups();
    void groupsFromElsewhere_data();
    void groupsFromElsewhere();
    void display_data();
    void display();
    void aggScale();
    void smallGroup_data();
    void smallGroup();
    void smallGroupFailure();
};

void TestAggValue::aggValue_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("matchCount");
    QTest::addColumn<int>("distance");
    QTest::addColumn<double>("agg");
    // (0.25+0.3+0.2+0.35+0.4)/5 = 0.3 at 100 yards. At 200 yards the same groups give 0.15, and at
    // 300 the three groups 0.6/3 give 0.2.
    QTest::newRow("five at 100") << "0.250,0.300,0.200,0.350,0.400" << 5 << 100 << 0.3;
    QTest::newRow("five at 200") << "0.250,0.300,0.200,0.350,0.400" << 5 << 200 << 0.15;
    QTest::newRow("three at 300") << "0.300,0.600,0.900" << 5 << 300 << 0.2;
    // Empty matches are left out of the average: (0.25+0.35)/2 = 0.3.
    QTest::newRow("matches 1 and 3") << "0.250,,0.350" << 5 << 100 << 0.3;
    QTest::newRow("nothing shot") << "" << 5 << 100 << 0.0;
    // With nothing shot, a zero distance raises no error; failures() shows that it does once a
    // group exists.
    QTest::newRow("nothing shot, no distance") << "" << 5 << 0 << 0.0;
    // A typed 0 counts as a group: (0.3+0)/2 = 0.15.
    QTest::newRow("typed zero counts") << "0.300,0" << 5 << 100 << 0.15;
    // Only the first five matches count, so the 0.001 groups in matches 6 to 8 leave 0.3.
    QTest::newRow("above the match count") << "0.200,0.400,,,,0.001,0.001,0.001" << 5 << 100 << 0.3;
    QTest::newRow("eight matches") << "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8" << 8 << 100 << 0.45;
    // A count above eight uses the eight matches that exist: 3.6/8 = 0.45.
    QTest::newRow("count above eight") << "0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8" << 12 << 100 << 0.45;
    QTest::newRow("count of 0") << "0.1,0.2" << 0 << 100 << 0.0;
}

void TestAggValue::aggValue()
{
    QFETCH(QString, groups);
    QFETCH(int, matchCount);
    QFETCH(int, distance);
    QFETCH(double, agg);
    const double value = CalcAggValue(groupsOf(groups), matchCount, distance);
    // On a mismatch the message prints 17 significant digits, so a one-bit difference shows.
    QVERIFY2(sameBits(value, agg), qPrintable(QString::number(value, 'g', 17)));
}

void TestAggValue::equalResultsAreIdentical_data()
{
    // Groups and another order of the same groups (or other groups of the
    // same sum): summed in match order as doubles they differ in the last bit.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("distance");
    QTest::newRow("0.1 0.2 0.3 reversed") << "0.1,0.2,0.3" << "0.3,0.2,0.1" << 100;
    QTest::newRow("same sum, other groups") << "0.1,0.2,0.3" << "0.2,0.2,0.2" << 100;
    QTest::newRow("with a gap") << "0.187,,0.213,0.305" << "0.305,0.187,0.213" << 100;
    QTest::newRow("eight rotated at 200") << "0.111,0.222,0.333,0.444,0.155,0.266,0.377,0.488"
                                          << "0.488,0.111,0.222,0.333,0.444,0.155,0.266,0.377" << 200;
    QTest::newRow("at 300") << "0.7,0.1,0.2" << "0.2,0.7,0.1" << 300;
}

void TestAggValue::equalResultsAreIdentical()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, distance);
    // The count is 8 so every given group is counted. Both lists must give identical bits, which
    // summing doubles in match order does not.
    QVERIFY(sameBits(CalcAggValue(groupsOf(first), 8, distance), CalcAggValue(groupsOf(second), 8, distance)));
}

void TestAggValue::failures()
{
    try {
        CalcAggValue(groupsOf(QStringLiteral("0.250")), 5, 0);
        QFAIL("a distance of 0 must fail");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), 11);
        QCOMPARE(e.description(), QStringLiteral("Division by zero"));
    }
    // MatchGroups slots also take text. ' 0.250 ' reads as 0.25, an all-blank box counts as empty,
    // and text that is not a number throws AppError.
    MatchGroups boxes;
    boxes[0] = QStringLiteral(" 0.250 ");
    boxes[1] = QStringLiteral("   ");
    QCOMPARE(CalcAggValue(boxes, 5, 100), 0.25);
    boxes[1] = QStringLiteral("1..2");
    QVERIFY_THROWS_EXCEPTION(AppError, CalcAggValue(boxes, 5, 100));
}

void TestAggValue::possibleGroups_data()
{
    QTest::addColumn<double>("group");
    QTest::addColumn<bool>("possible");
    QTest::newRow("0") << 0.0 << true;
    QTest::newRow("0.187") << 0.187 << true;
    QTest::newRow("999.999") << 999.999 << true;
    // 999.999 is the largest accepted group, and the next double above it is rejected.
    QTest::newRow("just above") << std::nextafter(999.999, 1000.0) << false;
    QTest::newRow("1000") << 1000.0 << false;
    QTest::newRow("-0.187") << -0.187 << false;
    QTest::newRow("1e13") << 1e13 << false;
    QTest::newRow("NaN") << std::nan("") << false;
    QTest::newRow("infinity") << HUGE_VAL << false;
}

void TestAggValue::possibleGroups()
{
    QFETCH(double, group);
    QFETCH(bool, possible);
    QCOMPARE(IsPossibleGroup(group), possible);
}

// Rows written by another program may hold groups no target shows: their
// agg value is the plain average, and nothing overflows (the checked build
// stops on a signed overflow).
void TestAggValue::groupsFromElsewhere_data()
{
    QTest::addColumn<QString>("groups");
    QTest::addColumn<int>("distance");
    QTest::addColumn<double>("agg");
    QTest::newRow("1e13") << "1e13" << 100 << 1e13;
    // (0.25 + 1e13)/2 = 5000000000000.125, which is still exact in a double.
    QTest::newRow("1e13 beside a group") << "0.25,1e13" << 100 << 5000000000000.125;
    QTest::newRow("eight of 1e13 at 200") << "1e13,1e13,1e13,1e13,1e13,1e13,1e13,1e13" << 200 << 5e12;
    // Eight groups of 1e300 sum to 8e300, which is within range, and average back to 1e300.
    QTest::newRow("eight of 1e300") << "1e300,1e300,1e300,1e300,1e300,1e300,1e300,1e300" << 100 << 1e300;
    // (-0.187 + 0.187)/2 = 0.
    QTest::newRow("negative") << "-0.187,0.187" << 100 << 0.0;
    QTest::newRow("1000") << "1000,0.5" << 100 << 500.25;
}

void TestAggValue::groupsFromElsewhere()
{
    QFETCH(QString, groups);
    QFETCH(int, distance);
    QFETCH(double, agg);
    QCOMPARE(CalcAggValue(groupsOf(groups), 8, distance), agg);
    try {
        // 1e308 + 1e308 exceeds any double, and this raises AppError number 6.
        CalcAggValue(groupsOf(QStringLiteral("1e308,1e308")), 8, 100);
        QFAIL("a sum beyond any double must fail");
    } catch (const AppError& e) {
        QCOMPARE(e.number(), 6);
    }
    // GroupMicroUnits clamps to ±9e18, maps NaN to 0 and scales 0.187 to 187000 micro-units.
    QCOMPARE(GroupMicroUnits(1e30), qint64(9e18));
    QCOMPARE(GroupMicroUnits(-1e30), -qint64(9e18));
    QCOMPARE(GroupMicroUnits(std::nan("")), qint64(0));
    QCOMPARE(GroupMicroUnits(0.187), qint64(187000));
}

void TestAggValue::display_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    // 0.0625 is exact in binary and a true half, so it rounds up to .063, and the leading zero is
    // dropped.
    QTest::newRow("half below in binary") << 0.0625 << ".063";
    // Just below 2.0005 in binary, yet it still prints 2.001, so noise at the 17th digit does not
    // decide the rounding.
    QTest::newRow("noise at the 17th digit") << std::nextafter(2.0005, 0.0) << "2.001";
    // (0.1+0.2)+0.3 is 0.6000000000000001 as a double and prints .600.
    QTest::newRow("summed noise") << (0.1 + 0.2) + 0.3 << ".600";
    // (0.125+0.25)/2 = 0.1875, divided by 3 at 300 yards gives 0.0625, which prints .063.
    QTest::newRow("agg value") << CalcAggValue(groupsOf(QStringLiteral("0.125,0.250")), 5, 300) << ".063";
}

void TestAggValue::display()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(FormatDecimals(value, 3, false), text);
}

void TestAggValue::aggScale()
{
    // fillShoot stores a count of 8 and a distance of 200, which GetAggScale reads back.
    fillShoot(8, 200, false, {});
    const AggScale scale = GetAggScale(kAgg);
    QCOMPARE(scale.matchCount, 8);
    QCOMPARE(scale.distance, 200);
    QVERIFY_THROWS_EXCEPTION(AppError, GetAggScale(QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
}

void TestAggValue::smallGroup_data()
{
    QTest::addColumn<int>("matchCount");
    QTest::addColumn<QStringList>("shooters");
    QTest::addColumn<QString>("text");
    // The text is the number, three spaces, 'Last, First', three spaces and the group with three
    // decimals; the smallest counted group wins.
    QTest::newRow("smallest group") << 5 << QStringList{"101 - ,0.300,0.250", "102 - ,0.200,0.450"}
                                    << "102   L102, F102   0.200";
    // 101's zero in match 1 is skipped, so its 0.250 beats 102's 0.300.
    QTest::newRow("zero never") << 5 << QStringList{"101 - ,0,0.250", "102 - ,0.300,0.300"} << "101   L101, F101   0.250";
    // fillShoot builds a warm-up match here, yet 101's warm-up of 0.050 is passed over.
    QTest::newRow("warm-up never") << 5 << QStringList{"101 - 0.050,0.300", "102 - ,0.250"} << "102   L102, F102   0.250";
    QTest::newRow("excluded never") << 5 << QStringList{"101 X ,0.100", "102 - ,0.250"} << "102   L102, F102   0.250";
    // A disqualified shooter still holds the small group, unlike an excluded one.
    QTest::newRow("disqualified holds it") << 5 << QStringList{"101 D ,0.100", "102 - ,0.250"}
                                           << "101   L101, F101   0.100";
    // Both best groups are 0.150. The aggs are 0.325 and 0.225, so 102 wins.
    QTest::newRow("equal groups: smaller agg") << 5 << QStringList{"101 - ,0.150,0.500", "102 - ,0.150,0.300"}
                                               << "102   L102, F102   0.150";
    // Both aggs are 0.225, so the lower number, 102, wins.
    QTest::newRow("equal groups and aggs: lower number") << 5 << QStringList{"104 - ,0.150,0.300", "102 - ,0.300,0.150"}
                                                         << "102   L102, F102   0.150";
    // 101's 0.100 sits in match 6, past the count of 5; with a count of 8 the next row's match-8
    // group does count.
    QTest::newRow("above the match count") << 5 << QStringList{"101 - ,0.300,,,,,0.100", "102 - ,0.250"}
                                           << "102   L102, F102   0.250";
    QTest::newRow("match 8 of eight") << 8 << QStringList{"101 - ,0.300,,,,,,,0.100", "102 - ,0.250"}
                                      << "101   L101, F101   0.100";
    // Neither 999 nor 1000 is taken, so the text is empty.
    QTest::newRow("999 never") << 5 << QStringList{"101 - ,999", "102 - ,1000"} << "";
    QTest::newRow("nothing shot") << 5 << QStringList{"101 - ", "102 - ,0,0"} << "";
    QTest::newRow("no rows") << 5 << QStringList{} << "";
    QTest::newRow("whole group") << 5 << QStringList{"101 - ,1.2"} << "101   L101, F101   1.200";
    // Competitor number 0 is still printed.
    QTest::newRow("unassigned number") << 5 << QStringList{"0 - ,0.187"} << "0   L0, F0   0.187";
}

void TestAggValue::smallGroup()
{
    QFETCH(int, matchCount);
    QFETCH(QStringList, shooters);
    QFETCH(QString, text);
    fillShoot(matchCount, 100, true, shooters);
    // This 0.010 group would win if FindSmallGroup did not keep to the given agg.
    addShooter(QStringLiteral("900 - ,0.010"), kOtherAgg); // another agg's group
    // The third argument names the module in error messages, as smallGroupFailure shows.
    QCOMPARE(FindSmallGroup(kAgg, matchCount, QStringLiteral("frmScoring")), text);
    QVERIFY(m_scope.msgs().shown.isEmpty());
}

void TestAggValue::smallGroupFailure()
{
    fillShoot(5, 100, false, {QStringLiteral("101 - ,0.200")});
    // Renaming Matches makes the lookup's query fail, and the table is restored right after the
    // call.
    db::exec(QStringLiteral("ALTER TABLE Matches RENAME TO MatchesGone"));
    const QString text = FindSmallGroup(kAgg, 5, QStringLiteral("frmScoring2"));
    db::exec(QStringLiteral("ALTER TABLE MatchesGone RENAME TO Matches"));
    // On failure the result is an empty string, and an Application Error names the given module
    // and FindSmallGroup.
    QCOMPARE(text, QString());
    QVERIFY(m_scope.msgs().last());
    QCOMPARE(m_scope.msgs().last()->title, QStringLiteral("Application Error"));
    QVERIFY(m_scope.msgs().last()->prompt.contains(QLatin1String("Module frmScoring2 Procedure FindSmallGroup")));
}

QTEST_GUILESS_MAIN(TestAggValue)
#include "tst_aggvalue.moc"
