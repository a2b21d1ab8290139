// Competitor numbers, the number pool and the minimum relay counts.
#include "../setup/shootfixture.h"
#include "registration/compnumbers.h"
#include "testsupport.h"

#include <QtTest>

using namespace vl;
namespace fx = vl::test::shoot;

class TestCompNumbers : public QObject {
    Q_OBJECT
private slots:
    // CompNoPool and CompNoCount are globals, so they are cleared after each test to keep one
    // test's pool out of the next.
    void cleanup() { ClearCompNoPool(); }

    // The text is the relay followed by the bench, with the bench padded to two digits: 2/7 gives
    // "207". A bench of 100 or more still splits back correctly: 1105 gives relay 1, bench 105.
    void numberForm_data()
    {
        QTest::addColumn<int>("relay");
        QTest::addColumn<int>("bench");
        QTest::addColumn<QString>("text");
        QTest::newRow("2/7") << 2 << 7 << "207";
        QTest::newRow("1/12") << 1 << 12 << "112";
        QTest::newRow("9/30") << 9 << 30 << "930";
        QTest::newRow("largest") << 9 << 99 << "999";
        QTest::newRow("bench 100+") << 1 << 105 << "1105";
    }
    void numberForm()
    {
        QFETCH(int, relay);
        QFETCH(int, bench);
        QFETCH(QString, text);
        QCOMPARE(CompNoText(relay, bench), text);
        QCOMPARE(MakeCompNo(relay, bench), text.toInt());
        QCOMPARE(RelayOfCompNo(text.toInt()), relay);
        QCOMPARE(BenchOfCompNo(text.toInt()), bench);
    }
    void zeroIsUnassigned()
    {
        QCOMPARE(RelayOfCompNo(0), 0);
        QCOMPARE(BenchOfCompNo(0), 0);
    }

    void pool()
    {
        // The pool runs relay by relay, with benches ascending in each relay. RemovePoolCompNo
        // takes a position, so position 1 removes "104". After that, position 3 is past the last
        // of the three entries and nothing changes.
        LoadCompNoPool(3, 4, 2);
        QCOMPARE(CompNoPool, QStringList({"103", "104", "203", "204"}));
        QCOMPARE(CompNoCount, 4);
        RemovePoolCompNo(1);
        QCOMPARE(CompNoPool, QStringList({"103", "203", "204"}));
        QCOMPARE(CompNoCount, 3);
        RemovePoolCompNo(3); // outside: nothing
        QCOMPARE(CompNoCount, 3);

        LoadCompNoPool(1, 10, 3);
        QCOMPARE(CompNoCount, 30);
        QCOMPARE(CompNoPool.first(), QStringLiteral("101"));
        QCOMPARE(CompNoPool.last(), QStringLiteral("310"));
        // FindPoolCompNo compares text. In 101 to 310, "105" is at position 4, while "0105", an
        // empty string and "311" are not found.
        QCOMPARE(FindPoolCompNo(QStringLiteral("105")), 4);
        QCOMPARE(FindPoolCompNo(QStringLiteral("0105")), -1); // text, not value
        QCOMPARE(FindPoolCompNo(QString()), -1);
        QCOMPARE(FindPoolCompNo(QStringLiteral("311")), -1);

        // A reversed bench range or zero relays leaves the pool empty with a count of 0.
        LoadCompNoPool(5, 4, 3);
        QCOMPARE(CompNoCount, 0);
        QVERIFY(CompNoPool.isEmpty());
        LoadCompNoPool(1, 4, 0);
        QCOMPARE(CompNoCount, 0);

        LoadCompNoPool(1, 2, 1);
        ClearCompNoPool();
        QCOMPARE(CompNoCount, 0);
        QVERIFY(CompNoPool.isEmpty());
    }

    // The result is shooters divided by benches, rounded up: 25 / 10 gives 3 and 20 / 10 gives 2.
    // It is 0 when there are no shooters or benches, or a negative number of shooters.
    void minimumRelays_data()
    {
        QTest::addColumn<int>("shooters");
        QTest::addColumn<int>("benches");
        QTest::addColumn<int>("relays");
        QTest::newRow("remainder") << 25 << 10 << 3;
        QTest::newRow("exact") << 20 << 10 << 2;
        QTest::newRow("no shooters") << 0 << 10 << 0;
        QTest::newRow("no benches") << 5 << 0 << 0;
        QTest::newRow("negative") << -3 << 10 << 0;
    }
    void minimumRelays()
    {
        QFETCH(int, shooters);
        QFETCH(int, benches);
        QFETCH(int, relays);
        QCOMPARE(CalcMinimumRelays(shooters, benches), relays);
    }

    // The result is the larger of that rounded-up quotient and the group size. 12 shooters on 10
    // benches need 2 relays, but a group of 3 needs 3. 25 shooters need 3, which beats a group of
    // 2. Having no benches gives 0 even with a group.
    void squaddingRelays_data()
    {
        QTest::addColumn<int>("shooters");
        QTest::addColumn<int>("benches");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("relays");
        QTest::newRow("group needs more") << 12 << 10 << 3 << 3;
        QTest::newRow("seating needs more") << 25 << 10 << 2 << 3;
        QTest::newRow("no groups") << 20 << 10 << 0 << 2;
        QTest::newRow("no benches") << 5 << 0 << 3 << 0;
        QTest::newRow("no shooters") << 0 << 10 << 0 << 0;
    }
    void squaddingRelays()
    {
        QFETCH(int, shooters);
        QFETCH(int, benches);
        QFETCH(int, group);
        QFETCH(int, relays);
        QCOMPARE(SquaddingRelayCount(shooters, benches, group), relays);
    }

    // ClearShootCompNos and the largest flag-sharing group work on one
    // shoot's rows only.
    void shootNumbersAndGroups()
    {
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        const QString type = fx::addAggType("HV", "100 yd Heavy Varmint");
        const QString shoot = fx::addShoot("Spring");
        const QString other = fx::addShoot("Autumn");
        const QString agg1 = fx::addAgg(shoot, type);
        const QString agg2 = fx::addAgg(shoot, type, "2024-06-06");
        const QString otherAgg = fx::addAgg(other, type);
        QStringList s;
        for (int i = 0; i < 6; ++i)
            s << fx::addShooter(QStringLiteral("S%1").arg(i));
        // Groups in the first agg: 1 -> 1 member, 2 -> 3 members, 3 -> 2 members.
        const QList<int> groups{1, 2, 2, 2, 3, 3};
        for (int i = 0; i < 6; ++i) {
            fx::registerIn(agg1, s[i], groups[i]);
            fx::registerIn(agg2, s[i], 0);
            fx::registerIn(otherAgg, s[i], 4);
        }
        // Every row, in both shoots, is set to 101. This lets ClearShootCompNos be seen zeroing
        // only this shoot's rows.
        db::exec("UPDATE Matches SET CompetitorNumber = 101");
        // The largest group in agg1 is group 2, with 3 members. agg2's rows are all at 0, so it
        // gives 0. All six shooters in the other agg share group 4, which gives 6.
        QCOMPARE(GetMinFlagRotRelays(agg1), 3);
        QCOMPARE(GetMinFlagRotRelays(agg2), 0);
        QCOMPARE(GetMinFlagRotRelays(otherAgg), 6);
        // Over the whole shoot: each shooter counts once, whichever aggs
        // hold his group; one registered only in the second agg adds to it.
        QCOMPARE(GetShootMinFlagRotRelays(shoot), 3);
        QCOMPARE(GetShootMinFlagRotRelays(other), 6);
        const QString late = fx::addShooter(QStringLiteral("Late"));
        fx::registerIn(agg2, late, 3);
        db::exec("UPDATE Matches SET FlagRotation = 3 WHERE gAggKey = ? AND gShooterKey IN (?, ?)", {agg2, s[4], s[5]});
        // Group 3 now holds s4 and s5 (in both aggs) plus Late. That is three distinct shooters,
        // so the result stays at 3. Adding Later makes four.
        QCOMPARE(GetShootMinFlagRotRelays(shoot), 3);
        const QString later = fx::addShooter(QStringLiteral("Later"));
        fx::registerIn(agg2, later, 3);
        QCOMPARE(GetShootMinFlagRotRelays(shoot), 4);
        QCOMPARE(GetShootMinFlagRotRelays(fx::addShoot("Empty")), 0);

        // The clear covers both of this shoot's aggs. The other shoot's six rows must still read
        // 101.
        ClearShootCompNos(shoot);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber <> 0 AND gAggKey IN (?, ?)",
                           {agg1, agg2}),
                 0);
        QCOMPARE(test::countOf("SELECT count(*) FROM Matches WHERE CompetitorNumber = 101 AND gAggKey = ?", {otherAgg}), 6);
    }
};

QTEST_GUILESS_MAIN(TestCompNumbers)
#include "tst_compnumbers.moc"
