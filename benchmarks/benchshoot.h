#pragma once
// The shoot the result benchmarks work on: one 8-match agg with a warm-up,
// held by an organisation's region at a range, and its shooters.
#include "db/opendatabase.h"
#include "db/startingdb.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "scoring/aggvalue.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

namespace vl::bench {

// Makes dir the program folder with a starting database in it and opens it
// as the program does (write-ahead log, upgrade chain, version stamp);
// false when any step failed.
inline bool openStartingDatabase(const QTemporaryDir& dir)
{
    appenv::setProgramFolder(dir.path());
    return CreateStartingDatabase(appenv::databasePath()) && OpenDatabase();
}

inline const QString kAgg = QStringLiteral("{AGG-1}");
constexpr int kShooters = 300;

inline QString shooterKey(int s)
{
    return QStringLiteral("{SHOOTER-%1}").arg(s);
}
// The number in a key that shooterKey made.
inline int shooterOfKey(const QString& key)
{
    return key.mid(9, key.size() - 10).toInt();
}

// The organisation, region, range, agg type, shoot and agg, inside the
// caller's transaction.
inline void insertShootAndAgg()
{
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES ('{ORG}', 'KELVO', 'Kelvo Benchrest')"));
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionName) VALUES ('{REG}', '{ORG}', 'North')"));
    db::exec(QStringLiteral("INSERT INTO \"Range\" (gRangeKey, RangeName, City, State) VALUES ('{RNG}', 'Pine Ridge', "
                            "'Austin', 'TX')"));
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Description, Distance) VALUES ('{TYPE}', 'Heavy "
                            "Varmint', 100)"));
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) VALUES "
                            "('{SHOOT}', 'Spring Open', '{RNG}', '{ORG}', '{REG}')"));
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES "
                            "(?, '{SHOOT}', '{TYPE}', '2024-06-05', 8, 1)"),
             {kAgg});
}

// The shoot with kShooters scored shooters, every tenth in the cash option;
// the groups repeat every 40 shooters in another match order, so there are
// ties.
inline void fillRankedAgg()
{
    db::Transaction t;
    insertShootAndAgg();
    for (int s = 0; s < kShooters; ++s) {
        const QString key = shooterKey(s);
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, Suffix, KelvoId) "
                                "VALUES (?, ?, 'Pat', 'Jr', ?)"),
                 {key, QStringLiteral("Last%1").arg(s), QStringLiteral("K%1").arg(s)});
        if (s % 10 == 0)
            db::exec(QStringLiteral("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, "
                                    "'{SHOOT}', ?)"),
                     {QStringLiteral("{CASH-%1}").arg(s), key});
        // Groups that repeat every 40 shooters in another match order: ties.
        MatchGroups groups;
        QVariantList values{kAgg, key, 100 + s, 0.1 + 0.001 * (s % 50)};
        for (int m = 0; m < 8; ++m) {
            const double g = 0.150 + 0.010 * ((s % 40 + m * 7 + s / 40) % 30);
            groups[m] = g;
            values << g;
        }
        values << CalcAggValue(groups, 8, 100);
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Match0, Match1, Match2, "
                                "Match3, Match4, Match5, Match6, Match7, Match8, Agg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                 values);
    }
    t.commit();
}

} // namespace vl::bench
