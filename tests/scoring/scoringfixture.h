#pragma once
// A scored agg in a fresh database: one shoot with its organisation, region
// and range, one agg of a chosen type, and shooters written from short specs.
#include "platform/connection.h"
#include "scoring/aggvalue.h"
#include "testsupport.h"

#include <QStringList>
#include <QTest>

namespace vl::test {

const QString kShoot = QStringLiteral("{5A000000-0000-0000-0000-000000000001}");
const QString kAgg = QStringLiteral("{5B000000-0000-0000-0000-000000000001}");
const QString kOtherAgg = QStringLiteral("{5B000000-0000-0000-0000-000000000002}");

inline QString shooterKey(int competitorNumber)
{
    return QStringLiteral("{5C000000-0000-0000-0000-%1}").arg(competitorNumber, 12, 10, QLatin1Char('0'));
}

// Shoot "Spring Open" at "Pine Ridge", Austin TX, organisation "Kelvo
// Benchrest", region "North East"; its agg kAgg (and an empty kOtherAgg) of
// an agg type at the given distance.
inline void addShoot(int matchCount, int distance, bool warmup)
{
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES ('{5D000000-0000-0000-0000-000000000001}', "
                            "'KELVO', 'Kelvo Benchrest')"));
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES "
                            "('{5E000000-0000-0000-0000-000000000001}', '{5D000000-0000-0000-0000-000000000001}', "
                            "'NE', 'North East')"));
    db::exec(QStringLiteral("INSERT INTO \"Range\" (gRangeKey, RangeName, City, State) VALUES "
                            "('{5F000000-0000-0000-0000-000000000001}', 'Pine Ridge', 'Austin', 'TX')"));
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES "
                            "('{59000000-0000-0000-0000-000000000001}', 'LV', 'Light Varmint', ?, 5)"),
             {distance});
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) VALUES (?, "
                            "'Spring Open', '{5F000000-0000-0000-0000-000000000001}', "
                            "'{5D000000-0000-0000-0000-000000000001}', '{5E000000-0000-0000-0000-000000000001}')"),
             {kShoot});
    for (const QString& agg : {kAgg, kOtherAgg})
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, '{59000000-0000-0000-0000-000000000001}', '2024-06-05', ?, ?)"),
                 {agg, kShoot, matchCount, warmup});
}

// One shooter of kAgg from "number flags groups": flags are "-" or any of
// X (excluded), D (disqualified), $ (cash option); groups are Match0 (the
// warm-up), Match1, ... separated by commas, an empty place or a missing one
// being no group ("207 $ 0.150,0.250,,0.300"). The shooter is "F207 L207".
// The stored agg value is CalcAggValue's (0 at a distance of 0).
inline void addShooter(const QString& entry, const QString& agg = kAgg)
{
    const QStringList parts = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QVERIFY2(parts.size() >= 2, qPrintable(entry));
    const int number = parts[0].toInt();
    const QString flags = parts[1];
    const QStringList groups = parts.size() > 2 ? parts[2].split(QLatin1Char(',')) : QStringList();
    const QString key = shooterKey(number);
    db::exec(QStringLiteral("INSERT OR IGNORE INTO Shooter (gShooterKey, LastName, FirstName, KelvoId) "
                            "VALUES (?, ?, ?, ?)"),
             {key, QStringLiteral("L%1").arg(number), QStringLiteral("F%1").arg(number),
              QStringLiteral("K%1").arg(number)});
    QVariantList values{agg, key, number, flags.contains(QLatin1Char('D')), flags.contains(QLatin1Char('X'))};
    MatchGroups counted;
    for (int i = 0; i <= 8; ++i) {
        const QString g = i < groups.size() ? groups[i] : QString();
        const QVariant v = g.isEmpty() ? QVariant() : QVariant(g.toDouble());
        values << v;
        if (i > 0)
            counted[i - 1] = v;
    }
    const AggScale scale = GetAggScale(agg);
    values << (scale.distance == 0 ? 0.0 : CalcAggValue(counted, scale));
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, DQ, \"Exclude\", Match0, "
                            "Match1, Match2, Match3, Match4, Match5, Match6, Match7, Match8, Agg) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             values);
    if (flags.contains(QLatin1Char('$')))
        db::exec(QStringLiteral("INSERT OR IGNORE INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) "
                                "VALUES (?, ?, ?)"),
                 {QStringLiteral("{5A100000-0000-0000-0000-%1}").arg(number, 12, 10, QLatin1Char('0')), kShoot, key});
}

// Empties what addShoot and addShooter wrote, and the work tables, so one
// database serves a whole test program.
inline void clearShoot()
{
    for (const char* table : {"CashOption", "Matches", "Agg", "Shoot", "Shooter", "AggType", "Region", "Org",
                              "\"Range\"", "MatchRankReport", "CashOptionSmallGroup"})
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
}

inline void addShooters(const QStringList& specs, const QString& agg = kAgg)
{
    for (const QString& s : specs)
        addShooter(s, agg);
}

// A fresh shoot with these shooters of kAgg, written in one transaction.
inline void fillShoot(int matchCount, int distance, bool warmup, const QStringList& shooters)
{
    db::Transaction t;
    clearShoot();
    addShoot(matchCount, distance, warmup);
    addShooters(shooters);
    t.commit();
}

// A shoot every window of the main window can work on: a 5-match agg at 100
// with a warm-up, five competitors (two in the cash option, two with
// groups), benches 1 to 10 and one combination agg "Alpha" of that agg.
inline void fillWindowsShoot()
{
    fillShoot(5, 100, true, {"101 $ 0.25,0.3", "102 - 0.2", "103 - ", "201 - ", "202 $ "});
    db::exec(QStringLiteral("UPDATE Shoot SET FirstBench = 1, LastBench = 10 WHERE gShootKey = ?"), {kShoot});
    const QString combo = QStringLiteral("{5A100000-0000-0000-0000-000000000001}");
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Alpha')"),
             {combo, kShoot});
    db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"), {combo, kAgg});
}

} // namespace vl::test
