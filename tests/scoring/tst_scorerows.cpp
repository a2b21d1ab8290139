// The score rows of the two score windows: the rows shown, the typed-entry
// rules, the store that writes only what changed, the next-slot search,
// the relay jumps and the template choice.
#include "common/scorestored.h"
#include "platform/connection.h"
#include "scoring/scorerows.h"
#include "scoringfixture.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <memory>

using namespace vl;
using namespace vl::test;

// Registers std::vector<int> with the Qt meta-type system. Without it, relayRows_data could not
// put a vector into a QTest column, and relayRows could not QFETCH it back out of the QVariant.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Reads one column of the Matches row for kAgg and the given shooter. The column name is spliced
// into the SQL text because a bound parameter cannot name a column, so callers pass fixed literals
// only; the two keys are bound as parameters.
QVariant stored(int number, const char* column)
{
    return db::scalar(QStringLiteral("SELECT %1 FROM Matches WHERE gAggKey = ? AND gShooterKey = ?")
                          .arg(QLatin1String(column)),
                      {kAgg, shooterKey(number)});
}

// "0.250,,0.350" as the rows of FindNextSlot see them: Match0, Match1, ...
SlotRow slotRow(int number, const QString& groups, bool dq = false)
{
    SlotRow r;
    r.competitorNumber = number;
    r.dq = dq;
    // An empty part leaves that group as default-constructed, so ",,0.3" sets only Match2. Parts
    // past kScoreColumns are dropped.
    const QStringList parts = groups.split(QLatin1Char(','));
    for (int i = 0; i < parts.size() && i < kScoreColumns; ++i)
        if (!parts[i].isEmpty())
            r.groups[size_t(i)] = parts[i].toDouble();
    return r;
}

} // namespace

// Each slot that touches the database first rebuilds the shoot with fillShoot. In its row strings
// "-" marks a plain row, "D" a disqualified row and "X" an excluded one, followed by the groups
// from Match0 on.
class TestScoreRows : public ClassFolderTest {
    Q_OBJECT

private slots:
    void rowsShown()
    {
        // Five matches, distance 100 and a warm-up, as the asserts below confirm. Rows 105 and 305
        // are excluded and must not be listed; 101 is disqualified and still shows.
        fillShoot(5, 100, true, {"207 - 0.1,0.2", "0 - ", "105 X 0.1,0.3", "101 D ,0.4", "305 X "});
        Recordset agg;
        const ScoringAgg a = OpenScoringAgg(agg, kAgg);
        QCOMPARE(a.caption(), QStringLiteral("Scoring Spring Open - Light Varmint"));
        QCOMPARE(a.matchCount, 5);
        QVERIFY(a.warmUp);
        QCOMPARE(a.distance, 100);
        // With a warm-up the first scored column is Match0.
        QCOMPARE(a.firstMatch(), 0);

        Recordset rows;
        OpenScoreRows(rows, kAgg);
        QStringList seen;
        for (rows.moveFirst(); !rows.eof(); rows.moveNext())
            seen << rows.text(QStringLiteral("CompetitorNumber")) + QLatin1Char(' ') +
                        rows.text(QStringLiteral("ShooterName")).trimmed();
        // Excluded rows never show; the unnumbered come first.
        QCOMPARE(seen, QStringList({"0 L0, F0", "101 L101, F101", "207 L207, F207"}));
        QVERIFY_THROWS_EXCEPTION(AppError, OpenScoringAgg(agg, QStringLiteral("{00000000-0000-0000-0000-000000000000}")));
    }

    void typedGroup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("group");
        // Digits typed without a point carry three implied decimals: "25" becomes 0.025 and "1250"
        // becomes 1.25. An invalid QVariant in the group column marks a text that must be refused.
        QTest::newRow("three implied decimals") << "187" << QVariant(0.187);
        QTest::newRow("250") << "250" << QVariant(0.25);
        QTest::newRow("25") << "25" << QVariant(0.025);
        QTest::newRow("7") << "7" << QVariant(0.007);
        QTest::newRow("1250") << "1250" << QVariant(1.25);
        QTest::newRow("a point keeps its value") << "1.5" << QVariant(1.5);
        QTest::newRow("1.2") << "1.2" << QVariant(1.2);
        QTest::newRow(".25") << ".25" << QVariant(0.25);
        QTest::newRow("rounded to three") << "0.2345" << QVariant(0.235);
        QTest::newRow("empty refused") << "" << QVariant();
        QTest::newRow("lone point refused") << "." << QVariant();
        QTest::newRow("text refused") << "abc" << QVariant();
        QTest::newRow("two points refused") << "1.2.3" << QVariant();
        // The accepted range ends at 999.999. "999999" reads as 999.999 and passes, while
        // "1000000" reads as 1000.000 and is refused.
        QTest::newRow("the largest group") << "999999" << QVariant(999.999);
        QTest::newRow("1000 refused") << "1000000" << QVariant();
        QTest::newRow("1e13 refused") << "10000000000000000" << QVariant();
        QTest::newRow("negative refused") << "-187" << QVariant();
    }
    void typedGroup()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, group);
        const std::optional<double> g = TypedGroup(text);
        // Whether a value is present must match whether the expected variant is valid. The doubles
        // are then compared by QCOMPARE, which uses a fuzzy compare for doubles, so 0.235 after
        // rounding matches.
        QCOMPARE(g.has_value(), group.isValid());
        if (g)
            QCOMPARE(*g, group.toDouble());
    }

    void boxGroup_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("group");
        // BoxGroup takes the box text as written, with no implied decimals, so "250" stays 250.0.
        // Empty or blank text is a valid "no group" with isNumber true; out-of-range text and
        // "nan" set isNumber false.
        QTest::newRow("as typed, no implied decimals") << "250" << true << QVariant(250.0);
        QTest::newRow(".25") << ".25" << true << QVariant(0.25);
        QTest::newRow("0.250") << "0.250" << true << QVariant(0.25);
        QTest::newRow("empty is no group") << "" << true << QVariant();
        QTest::newRow("blanks are no group") << "  " << true << QVariant();
        QTest::newRow("lone point") << "." << false << QVariant();
        QTest::newRow("two points") << "1..2" << false << QVariant();
        QTest::newRow("the largest group") << "999.999" << true << QVariant(999.999);
        QTest::newRow("1000") << "1000" << false << QVariant();
        QTest::newRow("1e13") << "10000000000000" << false << QVariant();
        QTest::newRow("negative") << "-0.187" << false << QVariant();
        QTest::newRow("NaN") << "nan" << false << QVariant();
    }
    void boxGroup()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QVariant, group);
        bool isNumber = false;
        const QVariant g = BoxGroup(text, &isNumber);
        QCOMPARE(isNumber, ok);
        QCOMPARE(g.isValid(), group.isValid());
        if (group.isValid())
            QCOMPARE(g.toDouble(), group.toDouble());
        // BoxText is the reverse direction: it writes three decimals, and an invalid variant gives
        // an empty box.
        QCOMPARE(BoxText(QVariant(0.25)), QStringLiteral("0.250"));
        QCOMPARE(BoxText(QVariant()), QString());
    }

    void changedColumns()
    {
        ScoreValues loaded;
        loaded.groups[1] = 0.25;
        loaded.groups[2] = 0.3;
        ScoreValues now = loaded;
        QVERIFY(ChangedColumns(loaded, now).isEmpty());
        // The comparison is by value, so the text "0.250" equals the stored 0.25 and is not
        // reported as changed.
        now.groups[1] = QStringLiteral("0.250"); // the same group as text
        now.groups[2] = QVariant();
        now.groups[4] = 0.4;
        now.dq = true;
        const ScoreEdit e = ChangedColumns(loaded, now);
        QVERIFY(!e.groups[0] && !e.groups[1] && !e.groups[3]);
        // An emptied box comes back as an engaged optional holding an invalid variant, which the
        // store writes as Null. Columns left untouched stay disengaged.
        QVERIFY(e.groups[2] && !e.groups[2]->isValid());
        QVERIFY(e.groups[4] && e.groups[4]->toDouble() == 0.4);
        QVERIFY(e.dq && *e.dq);
    }

    // The heart of two windows on one agg: each writes only its own groups,
    // and the agg value is that of both windows' groups together.
    void storeWritesOnlyChangedColumns()
    {
        // No warm-up here, so Match0 stays empty and the groups sit in Match1 to Match3.
        fillShoot(3, 100, false, {"101 - ,0.2,0.3,0.4"});
        // Match count and distance, matching the fillShoot arguments. The store is given the scale
        // rather than reading it from the agg.
        const AggScale scale{3, 100};
        // Window A read the row, then window B stored Match2.
        ScoreValues a;
        a.groups[1] = 0.2;
        a.groups[2] = 0.3;
        a.groups[3] = 0.4;
        ScoreEdit b;
        b.groups[2] = QVariant(0.1);
        // Only Match2 is written, yet the returned agg value is computed from all three groups as
        // they stand in the row after the write.
        QCOMPARE(*StoreScoreRow(kAgg, shooterKey(101), scale, b), CalcAggValue({0.2, 0.1, 0.4}, scale));
        // Window A changes Match1 only; its stale Match2 is not written.
        ScoreValues aNow = a;
        aNow.groups[1] = 0.5;
        // The edit holds only Match1, so window B's 0.1 in Match2 survives even though window A
        // still holds 0.3 for it.
        const std::optional<double> agg = StoreScoreRow(kAgg, shooterKey(101), scale, ChangedColumns(a, aNow));
        QCOMPARE(stored(101, "Match1").toDouble(), 0.5);
        QCOMPARE(stored(101, "Match2").toDouble(), 0.1);
        QCOMPARE(stored(101, "Match3").toDouble(), 0.4);
        QCOMPARE(*agg, CalcAggValue({0.5, 0.1, 0.4}, scale));
        QCOMPARE(stored(101, "Agg").toDouble(), *agg);

        // Emptying a group and the disqualified mark.
        ScoreEdit clear;
        clear.groups[3] = QVariant();
        clear.dq = true;
        StoreScoreRow(kAgg, shooterKey(101), scale, clear);
        QVERIFY(stored(101, "Match3").isNull());
        QCOMPARE(stored(101, "DQ").toInt(), 1);
        // The agg value now covers only the two remaining groups; setting DQ does not empty it.
        QCOMPARE(stored(101, "Agg").toDouble(), CalcAggValue({0.5, 0.1}, scale));
        // Nothing to write writes nothing.
        QVERIFY(!StoreScoreRow(kAgg, shooterKey(101), scale, ScoreEdit{}).has_value());
    }

    // Every write of a row is told once the commit is done, the one without
    // an agg value too; a store that writes nothing tells nothing.
    void storeTellsTheRowStored()
    {
        fillShoot(3, 100, false, {"101 - ,0.2", "102 - "});
        // Records each emission of the shared signal object. Its arguments are the agg key and the
        // shooter key.
        QSignalSpy told(&scoreRowStoredSignal(), &ScoreRowStoredSignal::stored);
        const QList<QVariant> row101{kAgg, shooterKey(101)};
        // Told after the commit: what is told can be read back.
        QVariant seen;
        // This slot reads Match2 back while the signal is being delivered; seeing 0.3 shows the
        // write is already in place then. The connection is dropped right after, so later stores
        // do not overwrite seen.
        const QMetaObject::Connection reading =
            QObject::connect(&scoreRowStoredSignal(), &ScoreRowStoredSignal::stored,
                             [&seen] { seen = stored(101, "Match2"); });
        ScoreEdit e;
        e.groups[2] = QVariant(0.3);
        StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e);
        QObject::disconnect(reading);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), row101);
        QCOMPARE(seen.toDouble(), 0.3);
        QCOMPARE(db::transactionDepth(), 0);

        ScoreEdit mark;
        mark.dq = true;
        StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, mark);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), row101);
        // Recomputing only the agg value is also a write of the row and is told once.
        RecomputeStoredAgg(kAgg, shooterKey(101), AggScale{3, 100});
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), row101);

        // The groups stored without their agg value.
        QVERIFY_THROWS_EXCEPTION(AppError, StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 0}, e));
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.takeFirst(), row101);

        // Nothing written: nothing told.
        QVERIFY(!StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, ScoreEdit{}));
        ScoreEdit bad;
        bad.groups[1] = QVariant(QStringLiteral("1..2"));
        QVERIFY_THROWS_EXCEPTION(AppError, StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, bad));
        QVERIFY_THROWS_EXCEPTION(AppError, StoreScoreRow(kAgg, shooterKey(999), AggScale{3, 100}, e));
        // The empty edit, the unparsable text and the unknown shooter all write nothing. The
        // earlier takeFirst calls emptied the spy, so any emission here would show up in the
        // count.
        QCOMPARE(told.size(), 0);
    }

    void storeFailures()
    {
        fillShoot(3, 0, false, {"101 - ,0.2"});
        ScoreEdit e;
        e.groups[1] = QVariant(0.3);
        // A distance of 0: the group is kept, the agg value fails.
        try {
            StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 0}, e);
            QFAIL("no error");
        } catch (const AppError& err) {
            QCOMPARE(err.number(), 11);
        }
        // The group written before the agg failure stays stored; the error does not undo it.
        QCOMPARE(stored(101, "Match1").toDouble(), 0.3);
        // No such row, and a group that is not a number: nothing written.
        QVERIFY_THROWS_EXCEPTION(AppError, StoreScoreRow(kAgg, shooterKey(999), AggScale{3, 100}, e));
        ScoreEdit bad;
        bad.groups[1] = QVariant(QStringLiteral("1..2"));
        QVERIFY_THROWS_EXCEPTION(AppError, StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, bad));
        QCOMPARE(stored(101, "Match1").toDouble(), 0.3);
        // None of the throwing stores leaves a transaction open.
        QCOMPARE(db::transactionDepth(), 0);
    }

    // A group no target shows is refused before anything is written.
    void storeRefusesImpossibleGroups_data()
    {
        // Match2 and the DQ mark travel in the same edit, so a refusal must leave all three
        // untouched. The checks after the catch show Agg still at 0.2.
        QTest::addColumn<QVariant>("group");
        QTest::addColumn<bool>("stored");
        QTest::newRow("1e13") << QVariant(1e13) << false;
        QTest::newRow("-0.187") << QVariant(-0.187) << false;
        QTest::newRow("NaN") << QVariant(std::nan("")) << false;
        QTest::newRow("1e13 as text") << QVariant(QStringLiteral("1e13")) << false;
        QTest::newRow("0.187") << QVariant(0.187) << true;
        QTest::newRow("999.999") << QVariant(999.999) << true;
    }
    void storeRefusesImpossibleGroups()
    {
        QFETCH(QVariant, group);
        QFETCH(bool, stored);
        fillShoot(3, 100, false, {"101 - ,0.2"});
        ScoreEdit e;
        e.groups[1] = group;
        e.groups[2] = QVariant(0.3);
        e.dq = true;
        if (stored) {
            QCOMPARE(*StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e),
                     CalcAggValue({group, 0.3}, AggScale{3, 100}));
            // The QFETCH local named stored hides the helper, hence the global qualifier.
            QCOMPARE(::stored(101, "Match1").toDouble(), group.toDouble());
            return;
        }
        try {
            StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e);
            QFAIL("stored");
        } catch (const AppError& err) {
            QCOMPARE(err.number(), kImpossibleGroup);
            QCOMPARE(err.description(), QStringLiteral("A group is a number from 0 to 999.999."));
        }
        QCOMPARE(::stored(101, "Match1").toDouble(), 0.2);
        QVERIFY(::stored(101, "Match2").isNull());
        QCOMPARE(::stored(101, "DQ").toInt(), 0);
        QCOMPARE(::stored(101, "Agg").toDouble(), 0.2);
        QCOMPARE(db::transactionDepth(), 0);
    }

    // A row that holds a group from elsewhere still takes its edits; the
    // group is not written back, and the agg value counts it as it stands.
    void storeBesideAGroupFromElsewhere()
    {
        fillShoot(3, 100, false, {"101 - ,0.2"});
        // Written straight to the table, out of the range the store would accept.
        db::exec(QStringLiteral("UPDATE Matches SET Match3 = 1e13"));
        Recordset rows;
        OpenScoreRows(rows, kAgg);
        const ScoreValues loaded = ReadScoreValues(rows);
        ScoreValues now = loaded;
        now.groups[1] = 0.3;
        const ScoreEdit e = ChangedColumns(loaded, now);
        // Match3 holds the same value in loaded and in now, so it is not in the edit and the store
        // never checks its range.
        QVERIFY(e.groups[1] && !e.groups[3]);
        // With three matches at distance 100 the expected values here equal the plain mean of the
        // groups present: 0.3 and 1e13 over two.
        QCOMPARE(*StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e), (0.3 + 1e13) / 2);
        QCOMPARE(::stored(101, "Match3").toDouble(), 1e13);
    }

    // A value computed from the row's groups is stored as it is; once the
    // row holds other groups it is computed from them.
    void storeUsesAKnownAggOfTheSameGroups()
    {
        fillShoot(3, 100, false, {"101 - ,0.2"});
        ScoreEdit e;
        e.groups[2] = QVariant(0.4);
        // A known agg holds the groups it was computed from and its value. Here the row after the
        // write holds exactly 0.2 and 0.4, so 0.3 is stored as given.
        const KnownAgg same{{0.2, 0.4}, 0.3};
        QCOMPARE(*StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e, &same), 0.3);
        // Stale: another window emptied Match1 since.
        db::exec(QStringLiteral("UPDATE Matches SET Match1 = NULL"));
        e.groups[2] = QVariant(0.5);
        const KnownAgg stale{{0.2, 0.5}, 0.35};
        // The row now holds only 0.5 in Match2, not the known 0.2 and 0.5, so 0.35 is ignored and
        // the value is computed as 0.5.
        QCOMPARE(*StoreScoreRow(kAgg, shooterKey(101), AggScale{3, 100}, e, &stale), 0.5);
        QCOMPARE(::stored(101, "Agg").toDouble(), 0.5);
    }

    void recomputeStoredAgg()
    {
        fillShoot(3, 200, false, {"101 - ,0.2,0.4"});
        // A wrong value planted so the recompute must overwrite it.
        db::exec(QStringLiteral("UPDATE Matches SET Agg = 9"));
        QCOMPARE(RecomputeStoredAgg(kAgg, shooterKey(101), AggScale{3, 200}), CalcAggValue({0.2, 0.4}, {3, 200}));
        QCOMPARE(stored(101, "Agg").toDouble(), CalcAggValue({0.2, 0.4}, {3, 200}));
    }

    void findNextSlot_data()
    {
        QTest::addColumn<int>("firstMatch");
        QTest::addColumn<QStringList>("rows"); // "number[D] groups"
        QTest::addColumn<int>("row");          // -1: none
        QTest::addColumn<int>("match");
        // The search walks match by match from firstMatch and, within a match, row by row in list
        // order. Here Match0 of 103, row 2, is empty, so it wins over 101's later gaps in Match1
        // and Match2.
        QTest::newRow("warm-up first, before later gaps")
            << 0 << QStringList{"101 0.1,,", "102 0.1,0.2", "103 ,0.2,0.3"} << 2 << 0;
        QTest::newRow("match by match across relays")
            << 1 << QStringList{"101 ,0.1,0.2,0.3", "205 ,0.1,0.2,0.3", "310 ,0.1,,0.3", "104 ,0.1,0.2,"} << 2 << 2;
        QTest::newRow("a gap after filled rows") << 1 << QStringList{"101 ,0.1", "102 ,0.1", "103 ,"} << 2 << 1;
        // The 0 is parsed as a number and stored, yet the slot is still treated as unshot: row 1,
        // Match1.
        QTest::newRow("a group of 0 is still to shoot") << 1 << QStringList{"101 ,0.1,0.2,0.3", "102 ,0,0.2,0.3"} << 1 << 1;
        // 101 has every group empty but is disqualified, and 102 is full, so no slot remains.
        QTest::newRow("disqualified skipped") << 1 << QStringList{"101D ,,,", "102 ,0.1,0.2,0.3"} << -1 << 0;
        QTest::newRow("all shot") << 1 << QStringList{"101 ,0.1,0.2,0.3", "102 ,0.1,0.2,0.3"} << -1 << 0;
        QTest::newRow("no rows") << 1 << QStringList{} << -1 << 0;
    }
    void findNextSlot()
    {
        QFETCH(int, firstMatch);
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        QFETCH(int, match);
        std::vector<SlotRow> candidates;
        for (const QString& r : rows) {
            const QString head = r.section(QLatin1Char(' '), 0, 0);
            // The first three characters are the competitor number, and a trailing D marks
            // disqualification; the groups follow the first space.
            candidates.push_back(slotRow(head.left(3).toInt(), r.section(QLatin1Char(' '), 1), head.endsWith(QLatin1Char('D'))));
        }
        const std::optional<ScoreSlot> s = FindNextSlot(candidates, firstMatch, 3);
        QCOMPARE(s.has_value(), row >= 0);
        if (s) {
            QCOMPARE(s->row, row);
            QCOMPARE(s->match, match);
        }
    }

    void readSlotRowsKeepsCurrent()
    {
        fillShoot(3, 100, false, {"101 - ,0.1", "102 D ,0.2", "103 - "});
        Recordset rows;
        OpenScoreRows(rows, kAgg);
        // The current row is moved to 102 before the read.
        rows.moveNext();
        const std::vector<SlotRow> s = ReadSlotRows(rows);
        QCOMPARE(int(s.size()), 3);
        QCOMPARE(s[1].competitorNumber, 102);
        QVERIFY(s[1].dq);
        QCOMPARE(s[0].groups[1].toDouble(), 0.1);
        // ReadSlotRows reads every row, 103 without groups too, and leaves the recordset on the
        // row it started on.
        QCOMPARE(rows.text(QStringLiteral("CompetitorNumber")), QStringLiteral("102"));
    }

    void relayTargets()
    {
        // The relay moves one up and wraps from the last relay to 1, and the unnumbered relay 0
        // goes to 1. Down wraps from 1 to the last, and 0 goes to the last. With one relay it
        // stays put, and with no relays it stays at 0.
        QCOMPARE(RelayUpTarget(1, 3), 2);
        QCOMPARE(RelayUpTarget(3, 3), 1);
        QCOMPARE(RelayUpTarget(0, 3), 1);
        QCOMPARE(RelayDownTarget(3, 3), 2);
        QCOMPARE(RelayDownTarget(1, 3), 3);
        QCOMPARE(RelayDownTarget(0, 3), 3);
        QCOMPARE(RelayUpTarget(1, 1), 1);
        QCOMPARE(RelayDownTarget(1, 1), 1);
        QCOMPARE(RelayUpTarget(0, 0), 0);
        // The relay is the hundreds digit of the competitor number.
        QCOMPARE(RelayText(207), QStringLiteral("2"));
        QCOMPARE(RelayText(0), QStringLiteral("0"));
    }

    void relayRows_data()
    {
        QTest::addColumn<std::vector<int>>("numbers");
        QTest::addColumn<int>("relayCount");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("upRow");
        QTest::addColumn<int>("downRow");
        // Competitor numbers in row order, with the relay as the hundreds digit. For relay 2 the
        // up jump lands on the first relay-2 row, 3 (201), and the down jump on the last, 4 (220).
        const std::vector<int> three{0, 101, 105, 201, 220, 301, 302};
        QTest::newRow("relay 2") << three << 3 << 2 << 3 << 4;
        QTest::newRow("relay 1") << three << 3 << 1 << 1 << 2;
        QTest::newRow("relay 3") << three << 3 << 3 << 5 << 6;
        const std::vector<int> gap{101, 102, 301, 305};
        // Relay 2 has no rows, so up goes on to the first row of relay 3 (301, row 2) and down
        // back to the last row of relay 1 (102, row 1).
        QTest::newRow("empty relay: up goes on to the next") << gap << 3 << 2 << 2 << 1;
        const std::vector<int> lastGone{101, 201}; // the highest, relay 3, excluded
        // Relay 3 has no rows, so up wraps round to the first row of relay 1 (row 0) and down
        // lands on the last row of relay 2 (row 1).
        QTest::newRow("relay without rows at the end wraps") << lastGone << 3 << 3 << 0 << 1;
        QTest::newRow("no relay") << std::vector<int>{0, 0} << 0 << 1 << -1 << -1;
        QTest::newRow("out of range") << three << 3 << 4 << -1 << -1;
    }
    void relayRows()
    {
        QFETCH(std::vector<int>, numbers);
        QFETCH(int, relayCount);
        QFETCH(int, target);
        QFETCH(int, upRow);
        QFETCH(int, downRow);
        QCOMPARE(RelayUpRow(numbers, target, relayCount), upRow);
        QCOMPARE(RelayDownRow(numbers, target, relayCount), downRow);
    }

    void templates()
    {
        // Templates exist for 5 and 8 matches, each in a rank order and a by-competitor-number
        // order; any other count gives an empty name.
        QCOMPARE(RankTemplateFile(5, false), QStringLiteral("5MatchRank.rpt"));
        QCOMPARE(RankTemplateFile(5, true), QStringLiteral("5MatchRankByCompNo.rpt"));
        QCOMPARE(RankTemplateFile(8, false), QStringLiteral("8MatchRank.rpt"));
        QCOMPARE(RankTemplateFile(8, true), QStringLiteral("8MatchRankByCompNo.rpt"));
        QCOMPARE(RankTemplateFile(6, false), QString());
        // The text is put in single quotes with each embedded apostrophe doubled, so O'Hara
        // becomes O''Hara. Empty text gives ''.
        QCOMPARE(SmallGroupFormula(QStringLiteral("207   O'Hara, Ace   0.187")),
                 QStringLiteral("SmallGroup = '207   O''Hara, Ace   0.187'"));
        QCOMPARE(SmallGroupFormula(QString()), QStringLiteral("SmallGroup = ''"));
    }
};

// Builds main on QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_GUILESS_MAIN(TestScoreRows)
#include "tst_scorerows.moc"
