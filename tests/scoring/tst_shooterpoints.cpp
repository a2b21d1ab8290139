/*
 * Tests for GenerateShooterPoints and ParsePointsDate. GenerateShooterPoints fills SOY with one
 * row of points and rank per shooter, over the shoots of one region that lie within a date range.
 * Before every slot, init clears the captured messages and fillShoots rebuilds all tables in one
 * transaction, so each slot starts from the same six shoots and eight aggs. Results are read back
 * through soy() as "number|name|points|rank" lines. Message boxes are captured by m_scope: either
 * none is shown, or exactly one "Application Error" is. Data rows vary the date spellings, the
 * region codes and text that is not a date.
 */
#include "platform/connection.h"
#include "scoring/shooterpoints.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace vl;
using namespace vl::test;

namespace {

// Builds a braced key from the table letter and n padded to twelve digits. For example, key('C',
// 3) ends in "000000000003}". soy() gets n back by taking the twelve characters before the closing
// brace.
QString key(char table, int n)
{
    return QStringLiteral("{") + QLatin1Char(table) +
           QStringLiteral("0000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// Organisations: 1 KELVO, 2 another one. Regions: 1 "NE" of KELVO, 2 "SE" of
// KELVO, 3 "NE" of the other organisation.
void addReference()
{
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'KELVO', 'Kelvo Benchrest'), "
                            "(?, 'NBRSA', 'Other Benchrest')"),
             {key('D', 1), key('D', 2)});
    // Regions 1 and 3 share the code 'NE' but belong to different organisations. The tests expect
    // only region 1's shoots to count for "NE".
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES "
                            "(?, ?, 'NE', 'North East'), (?, ?, 'SE', 'South East'), (?, ?, 'NE', 'Other NE')"),
             {key('E', 1), key('D', 1), key('E', 2), key('D', 1), key('E', 3), key('D', 2)});
    // The single agg type that every agg made by addAgg refers to.
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES "
                            "(?, 'LV', 'Light Varmint', 100, 5)"),
             {key('9', 1)});
}

// Shooter n: first name "F<n>", last name "L<n>".
void addShooter(int n)
{
    // NickName is empty, and the expected SOY names are "F<n> L<n>".
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName) VALUES (?, ?, ?, '')"),
             {key('C', n), QStringLiteral("L%1").arg(n), QStringLiteral("F%1").arg(n)});
}

// Adds one Shooter_Org row per call, so one shooter can be given several memberships.
void addMembership(int shooter, int org, int region)
{
    db::exec(QStringLiteral("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES (?, ?, ?)"),
             {key('C', shooter), key('D', org), key('E', region)});
}

// The shoot's organisation is looked up from its region by a subquery, so the two can never
// disagree.
void addShoot(int n, int region, const char* start, const char* end)
{
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gOrgKey, gRegionKey, StartDate, EndDate) "
                            "VALUES (?, ?, (SELECT gOrgKey FROM Region WHERE gRegionKey = ?), ?, ?, ?)"),
             {key('A', n), QStringLiteral("Shoot %1").arg(n), key('E', region), key('E', region),
              QLatin1String(start), QLatin1String(end)});
}

// Agg n of shoot s; each entry "shooter:agg value[:D|X]".
void addAgg(int n, int shoot, const QStringList& entries)
{
    // AggDate is copied from the shoot's StartDate, so an agg is dated by the shoot it belongs to.
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount) VALUES "
                            "(?, ?, ?, (SELECT StartDate FROM Shoot WHERE gShootKey = ?), 5)"),
             {key('B', n), key('A', shoot), key('9', 1), key('A', shoot)});
    for (const QString& e : entries) {
        const QStringList p = e.split(QLatin1Char(':'));
        // p.value(2) is empty when an entry has no flag, which leaves both DQ and Exclude false.
        // For example, "4:0.100:D" gives shooter 4, Agg 0.1 and DQ set.
        const QString flag = p.value(2);
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, Agg, DQ, \"Exclude\") VALUES (?, ?, ?, ?, ?)"),
                 {key('B', n), key('C', p[0].toInt()), p[1].toDouble(), flag == QLatin1String("D"),
                  flag == QLatin1String("X")});
    }
}

// Two counted shoots of KELVO's NE region within May and June 2024, and
// shoots that must not count: another region, the same code in another
// organisation, one starting before and one ending after the range.
void fillShoots()
{
    // Every delete and insert runs inside this one transaction, committed at the end.
    db::Transaction t;
    // SOY and Matches are emptied first and Org last, so rows are always deleted before the rows
    // they refer to.
    for (const char* table : {"SOY", "Matches", "Agg", "Shoot", "Shooter_Org", "Shooter", "AggType", "Region", "Org"})
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    addReference();
    for (int n = 1; n <= 5; ++n)
        addShooter(n);
    addMembership(1, 1, 1); // shooter 1 belongs to both organisations
    addMembership(1, 2, 3);
    addMembership(2, 1, 1);
    addMembership(5, 1, 2); // shooter 3 has no membership at all
    // Shoots 1 and 2 fall in region 1 within May and June. Shoot 3 is in region 2 and shoot 4 in
    // region 3. Shoot 5 starts on 30 April and shoot 6 ends on 1 July.
    addShoot(1, 1, "2024-05-04", "2024-05-05");
    addShoot(2, 1, "2024-06-01", "2024-06-02");
    addShoot(3, 2, "2024-05-10", "2024-05-11");
    addShoot(4, 3, "2024-05-20", "2024-05-21");
    addShoot(5, 1, "2024-04-30", "2024-05-01");
    addShoot(6, 1, "2024-06-30", "2024-07-01");
    // Counted: 1 gets 2 + 0 + 1, 2 gets 0 + 1 + 0, 3 gets 1 + 2, 5 gets 0.
    addAgg(1, 1, {"1:0.200", "2:0.300", "3:0.250", "4:0.100:D", "5:0.150:X"});
    // The expected points equal the number of counted shooters placed behind in each agg. In agg
    // 1, shooter 4 is disqualified and shooter 5 excluded, so 1 at 0.2 gets 2, 3 at 0.25 gets 1
    // and 2 at 0.3 gets 0. In agg 3, 0 sorts ahead of 0.4.
    addAgg(2, 1, {"2:0.200", "1:0.300"});
    addAgg(3, 2, {"1:0.400", "3:0", "2:0.500"});
    addAgg(4, 2, {"5:0.300"});
    // Not counted: each would lift shooter 4 or 2.
    addAgg(5, 3, {"4:0.100", "2:0.200"});
    addAgg(6, 4, {"4:0.100", "2:0.200"});
    addAgg(7, 5, {"4:0.100", "2:0.200"});
    addAgg(8, 6, {"4:0.100", "2:0.200"});
    t.commit();
}

// "shooter name points rank" of every SOY row in rank order.
QStringList soy()
{
    // The lambda turns the shooter key back into its number, so a row reads, for example, "1|F1
    // L1|3|1".
    return rowTexts(QStringLiteral("SELECT gShooterKey, ShooterName, Points, \"Rank\" FROM SOY ORDER BY \"Rank\""),
                    [](const QSqlQuery& q) {
                        return QStringLiteral("%1|%2|%3|%4")
                            .arg(q.value(0).toString().right(13).left(12).toInt())
                            .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
                    });
}

} // namespace

class TestShooterPoints : public ClassFolderTest {
    Q_OBJECT

private slots:
    // SOY is rebuilt here as well, so rows left by an earlier slot never reach the next one.
    void init()
    {
        m_scope.msgs().clear();
        fillShoots();
    }

    void pointsOverTheRegionsShoots_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // All four spellings name the same range and must yield the same table, including padded
        // digits, ISO form and surrounding blanks.
        QTest::newRow("month/day/year") << "5/1/2024" << "6/30/2024";
        QTest::newRow("padded with dashes") << "05-01-2024" << "06-30-2024";
        QTest::newRow("stored form") << "2024-05-01" << "2024-06-30";
        QTest::newRow("blanks around") << " 5/1/2024 " << "6/30/2024 ";
    }
    void pointsOverTheRegionsShoots()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        GenerateShooterPoints(QStringLiteral("NE"), start, end);
        QVERIFY(m_scope.msgs().shown.isEmpty());
        // 1 and 3 tie on 3 points: 1 placed first in the first counted agg.
        QCOMPARE(soy(), (QStringList{"1|F1 L1|3|1", "3|F3 L3|3|2", "2|F2 L2|1|3", "5|F5 L5|0|4"}));
    }

    // Every shooter holds one row and one rank, whether he has no
    // membership, one or several.
    void eachShooterRankedOnce()
    {
        // The lower-case "ne" is still expected to give four rows. Shooter 4 is left out because
        // his only counted entry is disqualified.
        GenerateShooterPoints(QStringLiteral("ne"), QStringLiteral("5/1/2024"), QStringLiteral("6/30/2024"));
        QCOMPARE(tableRows("SOY"), 4);
        QCOMPARE(test::countOf(QStringLiteral("SELECT COUNT(DISTINCT gShooterKey) FROM SOY")), 4);
        QCOMPARE(db::scalar(QStringLiteral("SELECT group_concat(\"Rank\") FROM (SELECT \"Rank\" FROM SOY ORDER BY "
                                           "\"Rank\")"))
                     .toString(),
                 QStringLiteral("1,2,3,4"));
        // A second run replaces the first.
        GenerateShooterPoints(QStringLiteral("NE"), QStringLiteral("5/1/2024"), QStringLiteral("6/30/2024"));
        QCOMPARE(tableRows("SOY"), 4);
    }

    void rangeAndRegionLimits_data()
    {
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("expected");
        // SE covers shoot 3 alone, whose agg 5 places 4 (0.1) ahead of 2 (0.2), so 4 gets 1 point
        // and 2 gets 0.
        QTest::newRow("other region") << "SE" << "1/1/2024" << "12/31/2024" << QStringList{"4|F4 L4|1|1", "2|F2 L2|0|2"};
        QTest::newRow("no such region") << "XX" << "1/1/2024" << "12/31/2024" << QStringList{};
        // The whole text, quotes included, is compared as a region code, so it matches no region
        // and nothing is listed.
        QTest::newRow("code as SQL") << "NE' OR '1'='1" << "1/1/2024" << "12/31/2024" << QStringList{};
        // The first shoot alone lies within these days.
        QTest::newRow("one shoot") << "NE" << "5/2/2024" << "5/5/2024"
                                   << QStringList{"1|F1 L1|2|1", "3|F3 L3|1|2", "2|F2 L2|1|3"};
        // A range that ends before it starts holds no shoot, and SOY comes out empty with no
        // message.
        QTest::newRow("end before start") << "NE" << "6/30/2024" << "5/1/2024" << QStringList{};
    }
    void rangeAndRegionLimits()
    {
        QFETCH(QString, region);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, expected);
        GenerateShooterPoints(region, start, end);
        QVERIFY(m_scope.msgs().shown.isEmpty());
        QCOMPARE(soy(), expected);
    }

    // Text that is not a date never reaches the database: the run is
    // reported and SOY is left empty, whatever it held before.
    void hostileDateRefused_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::newRow("quote in start") << "1/1/2024' OR '1'='1" << "12/31/2024";
        QTest::newRow("statement in end") << "1/1/2024" << "1/1/2025#); DELETE FROM Shooter; --";
        QTest::newRow("date literal marks") << "#1/1/2024#" << "12/31/2024";
        // Both the 30th of February and month 13 are refused. The second case also shows that the
        // first number is read as the month.
        QTest::newRow("no such day") << "2/30/2024" << "12/31/2024";
        QTest::newRow("month 13") << "13/1/2024" << "12/31/2024";
        QTest::newRow("empty") << "" << "12/31/2024";
        QTest::newRow("words") << "yesterday" << "today";
    }
    void hostileDateRefused()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        // SOY is filled first, so the check below shows that a refused run empties a table that
        // held rows.
        GenerateShooterPoints(QStringLiteral("NE"), QStringLiteral("5/1/2024"), QStringLiteral("6/30/2024"));
        QCOMPARE(tableRows("SOY"), 4);
        GenerateShooterPoints(QStringLiteral("NE"), start, end);
        QCOMPARE(tableRows("SOY"), 0);
        // Shooter keeps all five rows, because the text in the end date never ran as a statement.
        QCOMPARE(tableRows("Shooter"), 5);
        QCOMPARE(m_scope.msgs().titles(), QStringList{QStringLiteral("Application Error")});
        const QString prompt = m_scope.msgs().last()->prompt;
        // The prompt must name the module and the procedure, so the error is traced to where it
        // was raised.
        QVERIFY2(prompt.contains(QLatin1String("Module modVorlane Procedure GenerateShooterPoints")), qPrintable(prompt));
    }

    void parsesDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("m/d/yyyy") << "6/5/2024" << QDate(2024, 6, 5);
        // Dots are accepted as separators, but only when both separators are the same mark.
        QTest::newRow("mm.dd.yyyy") << "06.05.2024" << QDate(2024, 6, 5);
        QTest::newRow("mixed marks") << "06/05-2024" << QDate();
        // A two-digit year, an impossible leap day and text after the year each give the null
        // QDate().
        QTest::newRow("two-digit year") << "6/5/24" << QDate();
        QTest::newRow("leap day") << "2/29/2024" << QDate(2024, 2, 29);
        QTest::newRow("not a leap year") << "2/29/2023" << QDate();
        QTest::newRow("trailing text") << "6/5/2024 x" << QDate();
    }
    void parsesDates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(ParsePointsDate(text), expected);
    }
};

QTEST_GUILESS_MAIN(TestShooterPoints)
#include "tst_shooterpoints.moc"
