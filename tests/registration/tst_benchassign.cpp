// Squadding without the window: the draw position, scripted draws to exact
// seats, seeded draws and what must hold for every one of them, the
// refusals (which change nothing), the single-member groups, the manual
// reassignment and the grid query.
#include "platform/recordset.h"
#include "registration/benchassign.h"
#include "registration/compnumbers.h"
#include "squadfixture.h"

#include <QSet>
#include <QtTest>
#include <memory>

using namespace vl;
namespace fx = vl::test::reg;
using vl::test::squad::options;
using vl::test::squad::ScriptedSource;
using vl::test::squad::SeededSource;
using vl::test::squad::Squad;

namespace {

// A source that answers one fixed value, even a wrong one.
class FixedSource : public UniformSource {
public:
    // Keeps r exactly as given, so the tests can feed DrawPoolPosition values outside [0, 1), such
    // as 1.0 or -0.2, and see how it keeps the position inside the pool.
    explicit FixedSource(double r) : m_r(r) {}
    double next() override { return m_r; }

private:
    double m_r;
};

// Builds the reference set of every competitor number for benches first to last on relays 1 to
// relays, using MakeCompNo; for example poolOf(1, 4, 2) gives 101 to 104 and 201 to 204. Drawn
// numbers are checked against it.
QSet<int> poolOf(int first, int last, int relays)
{
    QSet<int> out;
    for (int r = 1; r <= relays; ++r)
        for (int b = first; b <= last; ++b)
            out.insert(MakeCompNo(r, b));
    return out;
}

} // namespace

class TestBenchAssign : public test::FreshFolderTest {
    Q_OBJECT
private slots:
    // The expected position is floor(r × count), held to 0 through count − 1, and -1 when the pool
    // is empty. For example 0.5 × 7 = 3.5 gives 3, and 0.9999 × 10 gives 9. For 1.0 × 5 = 5, which
    // is past the end, 4 is expected, and for -0.2 × 5 = -1, 0 is expected.
    void drawPosition_data()
    {
        QTest::addColumn<double>("r");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("position");
        QTest::newRow("zero") << 0.0 << 10 << 0;
        QTest::newRow("just below one") << 0.9999 << 10 << 9;
        QTest::newRow("whole part") << 0.5 << 7 << 3;
        QTest::newRow("one entry") << 0.73 << 1 << 0;
        QTest::newRow("empty pool") << 0.5 << 0 << -1;
        QTest::newRow("a source answering 1 stays inside") << 1.0 << 5 << 4;
        QTest::newRow("a negative answer stays inside") << -0.2 << 5 << 0;
    }
    void drawPosition()
    {
        QFETCH(double, r);
        QFETCH(int, count);
        QFETCH(int, position);
        FixedSource source(r);
        QCOMPARE(DrawPoolPosition(source, count), position);
    }

    // The program's source answers values in [0, 1) that are not all alike.
    void clockSourceIsUniformInRange()
    {
        // Two thousand draws are bucketed by tenth, int(r × 10). The range check keeps every
        // bucket in 0 to 9, so needing all ten buckets shows that the values spread over the range
        // and do not just fall inside it.
        ClockSeededSource source;
        QSet<int> tenths;
        for (int i = 0; i < 2000; ++i) {
            const double r = source.next();
            QVERIFY(r >= 0.0 && r < 1.0);
            tenths.insert(int(r * 10));
        }
        QCOMPARE(tenths.size(), 10);
    }

    // Each draw takes position floor(r x count) of the pool as it then is.
    void scriptedDrawsLandOnExactSeats()
    {
        // The squad has four shooters and no groups. Each at(i, n) gives position i in a pool of n
        // entries, and n drops by one per draw (15, 14, 13, 12) because each drawn number leaves
        // the pool.
        Squad s(4);
        ScriptedSource source;
        // Pool of benches 1-5 on 3 relays: 101..105, 201..205, 301..305.
        source << ScriptedSource::at(0, 15)  // 101
               << ScriptedSource::at(7, 14)  // 102 103 104 105 201 202 203 [204]
               << ScriptedSource::at(12, 13) // the last: 305
               << ScriptedSource::at(4, 12); // 102 103 104 105 [201]
        // The options are benches 1 to 5, 3 relays, "Reassign All" checked and no flag groups.
        // That makes 15 seats for 4 shooters.
        const AssignCheck c = AutoAssign(s.shoot, options(1, 5, 3, true, false), source);
        QCOMPARE(c.refusal, AssignRefusal::None);
        // ranDry false means the script was not used up. With draws at 4, there was exactly one
        // draw per shooter.
        QVERIFY(!source.ranDry);
        QCOMPARE(source.draws, 4);
        QCOMPARE(s.seats(), (QList<int>{101, 204, 305, 201}));
        // CompNoPool is a global that AutoAssign loads. It must be empty again once AutoAssign
        // returns.
        QVERIFY(CompNoPool.isEmpty()); // the pool lives only while the draw runs
    }

    // A group takes its first member's bench on the following relays,
    // wrapping to relay 1; no later group gets that bench; the random pass
    // may use what a smaller group left of its bench.
    void flagGroupsTakeOneBenchEach()
    {
        // Shooters 0 to 2 are in group 1, shooters 3 and 4 in group 2, and shooter 5 has no group.
        // The script needs only three draws: one per group and one for shooter 5. Group 1 draws
        // 205 and so also holds 305 and 105. Group 2 draws 101 and gets 201. The last pool of 10
        // still holds 301, which group 2 did not need.
        Squad s(6);
        s.group(1, {0, 1, 2});
        s.group(2, {3, 4});
        ScriptedSource source;
        source << ScriptedSource::at(9, 15) // 205
               << ScriptedSource::at(0, 12) // bench 5 gone: 101
               << ScriptedSource::at(9, 10); // left: 102 103 104 202 203 204 301 302 303 [304]
        QCOMPARE(AutoAssign(s.shoot, options(1, 5, 3, true, true), source).refusal, AssignRefusal::None);
        QVERIFY(!source.ranDry);
        // Seats are listed in shooter order: group 1 gets 205, 305, 105 (relay 2, then 3, then
        // wrapping to 1), group 2 gets 101, 201, and shooter 5 gets 304.
        QCOMPARE(s.seats(), (QList<int>{205, 305, 105, 101, 201, 304}));
    }

    // A group of two that draws 305 gets 305 and 105; 205 is free for a
    // shooter without a group.
    void smallGroupLeavesItsBenchToOthers()
    {
        // Shooters 1 and 2 are in group 4, and shooter 0 has no group. The group is drawn first
        // from all 15 numbers. Only its two seats, 305 and 105, leave the pool, so 13 remain and
        // position 8 among them is 205.
        Squad s(3);
        s.group(4, {1, 2});
        ScriptedSource source;
        source << ScriptedSource::at(14, 15) // 305
               << ScriptedSource::at(8, 13); // 101-104, 201-204, [205]
        QCOMPARE(AutoAssign(s.shoot, options(1, 5, 3, true, true), source).refusal, AssignRefusal::None);
        // Shooter 0, drawn last, ends up on the bench the group drew, at the relay the group did
        // not use.
        QCOMPARE(s.seats(), (QList<int>{205, 305, 105}));
    }

    // Over many seeded draws: every shooter seated with one number on all
    // his rows, numbers distinct and inside the pool, each group on one
    // bench on distinct relays, no bench shared by two groups.
    void seededDrawsKeepTheRules_data()
    {
        QTest::addColumn<int>("shooters");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("relays");
        QTest::addColumn<QList<int>>("groupSizes");
        // Seats here are benches × relays. "Full house" has benches 3 to 8, which is 6 × 3 = 18
        // seats for 18 shooters. "Groups on every bench" has 4 × 3 = 12 seats filled by four
        // groups of 3. "Room to spare" has 9 × 4 = 36 seats for 23 shooters. "One bench" has 3
        // seats, all taken by one group.
        QTest::newRow("20 on 10 benches, 2 relays") << 20 << 1 << 10 << 2 << QList<int>{};
        QTest::newRow("full house with groups") << 18 << 3 << 8 << 3 << QList<int>{3, 2, 3, 1};
        QTest::newRow("groups on every bench") << 12 << 1 << 4 << 3 << QList<int>{3, 3, 3, 3};
        QTest::newRow("room to spare") << 23 << 11 << 19 << 4 << QList<int>{4, 2, 2, 3, 1};
        QTest::newRow("one bench") << 3 << 7 << 7 << 3 << QList<int>{3};
    }
    void seededDrawsKeepTheRules()
    {
        QFETCH(int, shooters);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, relays);
        QFETCH(QList<int>, groupSizes);
        Squad s(shooters);
        QMap<QString, int> groupOf;
        // Groups are handed out to shooters in order: the first groupSizes[0] shooters form group
        // 1, and so on. Shooters left over have no group, and groupOf.value gives 0 for them.
        int next = 0;
        for (int g = 0; g < groupSizes.size(); ++g)
            for (int i = 0; i < groupSizes[g]; ++i) {
                groupOf.insert(s.shooters.at(next), g + 1);
                s.group(g + 1, {next++});
            }
        const QSet<int> pool = poolOf(first, last, relays);
        // The same squad is drawn 25 times in each flag setting. Since "Reassign All" is checked,
        // each run renumbers every shooter, so the numbers left from the previous run do not limit
        // it.
        for (unsigned seed = 1; seed <= 25; ++seed) {
            for (bool flags : {false, true}) {
                SeededSource source(seed);
                const AssignCheck c = AutoAssign(s.shoot, options(first, last, relays, true, flags), source);
                QCOMPARE(c.refusal, AssignRefusal::None);
                const QMap<QString, int> numbers = s.numbers();
                QCOMPARE(numbers.size(), shooters);
                QSet<int> seen;
                QMap<int, int> benchOfGroup;
                QMap<int, QSet<int>> relaysOfGroup;
                QMap<int, int> groupOnBench;
                for (auto it = numbers.cbegin(); it != numbers.cend(); ++it) {
                    const int n = it.value();
                    QVERIFY2(n > 0, "seated, one number on all his rows");
                    QVERIFY2(pool.contains(n), qPrintable(QString::number(n)));
                    QVERIFY2(!seen.contains(n), "numbers distinct");
                    seen.insert(n);
                    const int g = groupOf.value(it.key());
                    // The group rules are checked only when flags are on. Shooters without a group
                    // (g is 0) are checked only for range and uniqueness.
                    if (!flags || g == 0)
                        continue;
                    const int bench = BenchOfCompNo(n);
                    // A group keeps one bench, the one its first seen member is on.
                    if (benchOfGroup.contains(g))
                        QCOMPARE(bench, benchOfGroup.value(g));
                    benchOfGroup.insert(g, bench);
                    // No two members of a group may share a relay.
                    QVERIFY(!relaysOfGroup[g].contains(RelayOfCompNo(n)));
                    relaysOfGroup[g].insert(RelayOfCompNo(n));
                    // A bench used by a group may hold no member of a different group.
                    if (groupOnBench.contains(bench))
                        QCOMPARE(groupOnBench.value(bench), g);
                    groupOnBench.insert(bench, g);
                }
            }
        }
    }

    // Without "Reassign All" only shooters with a row at 0 are numbered, from
    // numbers no row holds; hand-typed numbers outside the pool stay.
    void keepsNumbersAlreadyHeld()
    {
        // Benches 1 to 4 on 2 relays make 8 numbers. 101 is taken and 207 (bench 7) and 1234 lie
        // outside them, so 7 numbers remain free for the 5 shooters at 0.
        Squad s(8);
        s.setNumber(0, 101);
        s.setNumber(1, 1234); // typed by hand, outside every pool
        s.setNumber(2, 207);
        for (unsigned seed = 1; seed <= 30; ++seed) {
            // Shooters 3 to 7 go back to 0 on every seed, so each run draws them again while
            // shooters 0 to 2 keep what they hold.
            for (int i = 3; i < 8; ++i)
                s.setNumber(i, 0);
            SeededSource source(seed);
            QCOMPARE(AutoAssign(s.shoot, options(1, 4, 2, false, false), source).refusal, AssignRefusal::None);
            // "Reassign All" is unchecked, so the three numbers already held, including the two
            // outside the pool, come through unchanged.
            QCOMPARE(s.seats().mid(0, 3), (QList<int>{101, 1234, 207}));
            QSet<int> seen{101, 1234, 207};
            for (int i = 3; i < 8; ++i) {
                const int n = s.number(i);
                QVERIFY(poolOf(1, 4, 2).contains(n));
                QVERIFY(!seen.contains(n));
                seen.insert(n);
            }
        }
    }

    // A new agg gives every shooter a row at 0: each draws a new number from
    // those no row holds, on all his rows.
    void newAggDrawsFreshNumbers()
    {
        // Benches 1 to 4 on 2 relays make 8 seats. The first draw takes 4 of them. The new agg's
        // rows are at 0, and the old rows still hold the first four numbers, so only the other
        // four are free.
        Squad s(4);
        SeededSource first(7);
        QCOMPARE(AutoAssign(s.shoot, options(1, 4, 2, true, false), first).refusal, AssignRefusal::None);
        const QMap<QString, int> before = s.numbers();
        const QString agg = test::shoot::addAgg(s.shoot, test::shoot::addAggType("LV", "Light"), "2024-06-07");
        for (const QString& k : s.shooters)
            test::shoot::registerIn(agg, k);
        SeededSource second(8);
        QCOMPARE(AutoAssign(s.shoot, options(1, 4, 2, false, false), second).refusal, AssignRefusal::None);
        const QMap<QString, int> after = s.numbers();
        QSet<int> all;
        for (auto it = after.cbegin(); it != after.cend(); ++it) {
            QVERIFY(it.value() > 0);
            QVERIFY(!QList<int>(before.values()).contains(it.value()));
            all.insert(it.value());
        }
        // Four distinct values, none of them from before, means the second draw used exactly the
        // four numbers left over.
        QCOMPARE(all.size(), 4);
    }

    // With every seat taken, a new agg's rows at 0 cannot be numbered: the
    // assignment is refused as a whole and no row changes.
    void newAggWithEverySeatTakenIsRefused()
    {
        // Eight shooters fill all 8 seats. The new agg then adds 8 rows at 0, with no free number
        // left for them.
        Squad s(8);
        SeededSource first(7);
        QCOMPARE(AutoAssign(s.shoot, options(1, 4, 2, true, false), first).refusal, AssignRefusal::None);
        const QString agg = test::shoot::addAgg(s.shoot, test::shoot::addAggType("LV", "Light"), "2024-06-07");
        for (const QString& k : s.shooters)
            test::shoot::registerIn(agg, k);
        const QMap<QString, int> before = s.rows();
        ScriptedSource none;
        // The ScriptedSource holds no draws. Its draw count staying at 0 shows that the refusal
        // comes before any drawing.
        const AssignCheck c = AutoAssign(s.shoot, options(1, 4, 2, false, false), none);
        QCOMPARE(c.refusal, AssignRefusal::TooFewSeats);
        QCOMPARE(c.shooters, 8);
        QCOMPARE(c.seats, 0);
        QCOMPARE(none.draws, 0);
        QCOMPARE(s.rows(), before);
    }

    // Every refusal is found before anything is cleared or written: with
    // "Reassign All" checked no number becomes 0.
    void refusalsChangeNothing_data()
    {
        // In the setup, shooters 0 to 2 are group 1, shooter 3 is group 2, and shooters 4 and 5
        // are group 5. Rows 103, 104, 203, 204, 303 and 304 are held, and shooter 6 is at 0. In
        // "seats held", benches 3 to 4 on 2 relays give only those four numbers, all of them held.
        // "Too few seats" has 1 to 3 × 2 = 6 seats for 7 shooters. In "range of two", benches is
        // 10, but the range of two benches still cannot take three groups.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("relays");
        QTest::addColumn<int>("benches");
        QTest::addColumn<bool>("reassignAll");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<int>("refusal");
        QTest::addColumn<QString>("title");
        using R = AssignRefusal;
        QTest::newRow("ten relays") << 1 << 2 << 10 << 2 << true << false << int(R::TooManyRelays)
                                    << "Too Many Relays";
        QTest::newRow("bench 100") << 95 << 100 << 3 << 6 << true << false << int(R::InvalidBenchRange)
                                   << "Invalid Bench Range";
        QTest::newRow("bench 0") << 0 << 5 << 3 << 6 << true << false << int(R::InvalidBenchRange)
                                 << "Invalid Bench Range";
        QTest::newRow("last below first") << 6 << 5 << 3 << 0 << true << false << int(R::InvalidBenchRange)
                                          << "Invalid Bench Range";
        QTest::newRow("flags while numbered") << 1 << 10 << 3 << 10 << false << true
                                              << int(R::InvalidOptionCombination) << "Invalid Option Combination";
        QTest::newRow("three groups, two benches") << 1 << 10 << 3 << 2 << true << true << int(R::TooManyGroups)
                                                   << "Too Many Flag Rotation Groups";
        QTest::newRow("three groups, range of two") << 1 << 2 << 5 << 10 << true << true << int(R::TooManyGroups)
                                                    << "Too Many Flag Rotation Groups";
        QTest::newRow("group of three on two relays") << 1 << 10 << 2 << 10 << true << true << int(R::GroupTooLarge)
                                                      << "Too Few Relays";
        QTest::newRow("too few seats") << 1 << 3 << 2 << 3 << true << false << int(R::TooFewSeats)
                                       << "Not Enough Benches";
        QTest::newRow("seats held") << 3 << 4 << 2 << 2 << false << false << int(R::TooFewSeats)
                                    << "Not Enough Benches";
    }
    void refusalsChangeNothing()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, relays);
        QFETCH(int, benches);
        QFETCH(bool, reassignAll);
        QFETCH(bool, flags);
        QFETCH(int, refusal);
        QFETCH(QString, title);
        Squad s(7);
        s.group(1, {0, 1, 2});
        s.group(2, {3});
        s.group(5, {4, 5});
        SeededSource seed(3);
        // A full seeded assignment first puts a number on every row. The numbers set by hand below
        // then replace those numbers.
        QCOMPARE(AutoAssign(s.shoot, options(1, 10, 3, true, false), seed).refusal, AssignRefusal::None);
        s.setNumber(6, 0); // one shooter still to number
        s.setNumber(5, 103);
        s.setNumber(4, 203);
        s.setNumber(3, 303);
        s.setNumber(2, 104);
        s.setNumber(1, 204);
        s.setNumber(0, 304);
        const QMap<QString, int> before = s.rows();
        ScriptedSource none;
        // The sixth option is the number of benches available, which is separate from the bench
        // range.
        const AssignCheck c = AutoAssign(s.shoot, options(first, last, relays, reassignAll, flags, benches), none);
        QCOMPARE(int(c.refusal), refusal);
        QCOMPARE(c.title(), title);
        QVERIFY(!c.message().isEmpty());
        QCOMPARE(none.draws, 0);
        QCOMPARE(s.rows(), before);
        // CheckAutoAssign takes no source. It must reach the same refusal as AutoAssign.
        QCOMPARE(CheckAutoAssign(s.shoot, options(first, last, relays, reassignAll, flags, benches)).refusal,
                 c.refusal);
    }

    void refusalTexts()
    {
        // message() builds its text from the AssignCheck fields alone, such as groups and
        // benchesAvailable, so a bare AssignCheck is enough here and no shoot is needed.
        AssignCheck c;
        c.refusal = AssignRefusal::TooManyGroups;
        c.groups = 3;
        c.benchesAvailable = 2;
        QCOMPARE(c.message(), QStringLiteral("There are a total of 3 Flag Rotation Groups.This shoot only has 2 "
                                             "benches available.\r\n\r\nThere are more groups than available "
                                             "benches.\r\n You cannot have more Flag Rotation Groups than available "
                                             "benches."));
        c.refusal = AssignRefusal::InvalidOptionCombination;
        QCOMPARE(c.message(),
                 QStringLiteral("Benches have already been assigned and you didn't select 'Reassign All'.\r\n\r\n"
                                "When benches have already been assigned, flag rotation assignment\r\ncannot be used "
                                "unless you select the 'Reassign All' option."));
        c.refusal = AssignRefusal::TooFewSeats;
        c.shooters = 25;
        c.seats = 20;
        c.firstBench = 1;
        c.lastBench = 10;
        c.relays = 2;
        // Only the opening sentence is compared. It shows shooters, seats, the bench range and the
        // relay count all placed in the text.
        QVERIFY(c.message().startsWith(QStringLiteral("There are 25 shooters to be assigned, but only 20 free "
                                                      "competitor numbers on benches 1 to 10 with 2 relays.")));
    }

    // A database failure halfway through the writes undoes all of them.
    void failedWriteChangesNothing()
    {
        // Five shooters on benches 1 to 5 with one relay fill every seat. The trigger aborts only
        // when shooter 3's row gets a positive number, so the writes get partway before the
        // database refuses one.
        Squad s(5);
        SeededSource seed(11);
        QCOMPARE(AutoAssign(s.shoot, options(1, 5, 1, true, false), seed).refusal, AssignRefusal::None);
        const QMap<QString, int> before = s.rows();
        db::exec(QStringLiteral("CREATE TRIGGER refuse AFTER UPDATE OF CompetitorNumber ON Matches "
                                "WHEN NEW.gShooterKey = '%1' AND NEW.CompetitorNumber > 0 "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                     .arg(s.shooters.at(3)));
        SeededSource again(12);
        bool raised = false;
        try {
            AutoAssign(s.shoot, options(1, 5, 1, true, false), again);
        } catch (const AppError&) {
            raised = true;
        }
        QVERIFY(raised);
        QCOMPARE(s.rows(), before);
        // After the error, the transaction depth must be back to 0 and the global pool empty. Both
        // must hold along with the rows being unchanged.
        QCOMPARE(db::transactionDepth(), 0);
        QVERIFY(CompNoPool.isEmpty());
    }

    // The other shoot's rows are never touched.
    void otherShootUntouched()
    {
        // The stranger holds 101 in the other shoot. The draw here, on benches 1 to 3 with one
        // relay, must hand out 101 in this shoot too, so the number is both in use and left alone
        // there.
        Squad s(3);
        const QString stranger = fx::addShooter(fx::key('D', 1), "Else", "Sam");
        test::shoot::registerIn(s.otherAgg, stranger);
        UpdateCompNo(s.other, stranger, 101);
        SeededSource seed(5);
        QCOMPARE(AutoAssign(s.shoot, options(1, 3, 1, true, false), seed).refusal, AssignRefusal::None);
        // The other agg has only the stranger's row, so its CompetitorNumber is the value
        // compared.
        QCOMPARE(test::countOf("SELECT CompetitorNumber FROM Matches WHERE gAggKey = ?", {s.otherAgg}), 101);
    }

    void singleMemberGroups()
    {
        Squad s(5);
        // A squad with no groups yields no lines.
        QVERIFY(SingleMemberGroupLines(s.shoot).isEmpty());
        s.group(3, {0});
        s.group(1, {1, 2});
        // Group 1 has two members and shooter 4 has no group, so only groups 3 and 12 have a
        // single member.
        s.group(12, {3});
        // Two members of one name are two members.
        db::exec(QStringLiteral("UPDATE Shooter SET LastName = 'Same', FirstName = 'Name' WHERE gShooterKey IN (?, ?)"),
                 {s.shooters.at(1), s.shooters.at(2)});
        const QStringList lines = SingleMemberGroupLines(s.shoot);
        // Each line pads the rotation number to eight characters, then adds a tab and the
        // shooter's last and first name.
        QCOMPARE(lines, QStringList({"3       \tLast01 First1", "12      \tLast04 First4"}));
        QCOMPARE(FlagRotationProblemPrompt(lines),
                 QStringLiteral("The following shooters are the only shooters assigned to the indicated flag "
                                "rotations.\r\n\r\nRotation\tShooter\r\n--------   --------------\r\n"
                                "3       \tLast01 First1\r\n12      \tLast04 First4\r\n\r\n"
                                "Do you wish to continue with bench assignment?"));
    }

    void reassignMovesTheNumber()
    {
        Squad s(2);
        s.setNumber(0, 105);
        // The number moves from the first shooter to the second. The first is left at 0.
        ReassignCompNo(s.shoot, s.shooters.at(0), s.shooters.at(1), 105);
        QCOMPARE(s.seats(), (QList<int>{0, 105}));
    }

    // The numbers are shooter 0 at 301, shooter 1 at 101 and shooter 2 at 201, which gives the
    // number order Last02, Last03, Last01. In group order, shooter 0 (no group, 0) comes first,
    // then group 1 (Last03), then group 2 (Last02). An unknown field falls back to number order
    // and the CompetitorNumber caption.
    void gridQueryAndOrder_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("number") << "CompetitorNumber" << "CompetitorNumber"
                                << QStringList{"Last02, First2", "Last03, First3", "Last01, First1"};
        QTest::newRow("name, any case") << "shootername" << "shootername"
                                        << QStringList{"Last01, First1", "Last02, First2", "Last03, First3"};
        QTest::newRow("group") << "FlagRotation" << "FlagRotation"
                               << QStringList{"Last01, First1", "Last03, First3", "Last02, First2"};
        QTest::newRow("unknown field") << "1; DROP TABLE Matches" << "CompetitorNumber"
                                       << QStringList{"Last02, First2", "Last03, First3", "Last01, First1"};
    }
    void gridQueryAndOrder()
    {
        QFETCH(QString, sortField);
        QFETCH(QString, caption);
        QFETCH(QStringList, names);
        Squad s(3);
        s.setNumber(0, 301);
        s.setNumber(1, 101);
        s.setNumber(2, 201);
        s.group(2, {1});
        s.group(1, {2});
        QCOMPARE(FirstAggKey(s.shoot), s.aggs.first());
        // A key that matches no shoot gives a null QString.
        QCOMPARE(FirstAggKey(fx::key('F', 9)), QString());
        QString gridCaption;
        // The sort field and caption are checked without opening the recordset. OpenAssignGrid
        // then takes the same field.
        AssignGridOrderBy(sortField, &gridCaption);
        QCOMPARE(gridCaption, QStringLiteral("Competitor Number Assignment Sorted by ") + caption);
        Recordset rs;
        OpenAssignGrid(rs, s.aggs.first(), sortField);
        QStringList got;
        for (; !rs.eof(); rs.moveNext())
            got << rs.text(QStringLiteral("ShooterName"));
        QCOMPARE(got, names);
    }
};

QTEST_GUILESS_MAIN(TestBenchAssign)
#include "tst_benchassign.moc"
