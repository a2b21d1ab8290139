/*
 * Rows are inserted through db::exec, and the key of each new row is handed back for the next
 * helper to use: the shoot and agg type keys go to addAgg, and agg and shooter keys go to
 * registerIn. Range, Org, Region, Shoot and Agg leave their key column out of the insert and read
 * back whatever the database filled in. AggType and Shooter keys are built here from a counter in
 * each function.
 */
#pragma once
// Rows for the shoot editor tests: a range, an organisation with regions,
// agg types, a saved shoot, and shooters registered in its aggs.
#include "platform/connection.h"
#include "testsupport.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace vl::test::shoot {

// Returns the key column of the row just inserted, found through last_insert_rowid() on the same
// connection, so db::exec must have run the insert immediately before.
inline QString insertReturningKey(const QString& table, const QString& keyColumn, const QString& sql,
                                  const QVariantList& params)
{
    db::exec(sql, params);
    return db::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()").arg(keyColumn, table))
        .toString();
}

inline QString addRange(const QString& name, int benches)
{
    return insertReturningKey(QStringLiteral("Range"), QStringLiteral("gRangeKey"),
                              QStringLiteral("INSERT INTO Range (RangeName, City, State, Benches) VALUES (?, ?, ?, ?)"),
                              {name, QStringLiteral("Town"), QStringLiteral("TX"), benches});
}

inline QString addOrg(const QString& name)
{
    // Abbrev is the first four characters of the name, so "Kelvo Benchrest" gives "Kelv".
    return insertReturningKey(QStringLiteral("Org"), QStringLiteral("gOrgKey"),
                              QStringLiteral("INSERT INTO Org (Abbrev, OrgName) VALUES (?, ?)"), {name.left(4), name});
}

inline QString addRegion(const QString& orgKey, const QString& name)
{
    // RegionCode is the first two characters of the name, and the description repeats the name.
    return insertReturningKey(
        QStringLiteral("Region"), QStringLiteral("gRegionKey"),
        QStringLiteral("INSERT INTO Region (gOrgKey, RegionCode, RegionName, Description) VALUES (?, ?, ?, ?)"),
        {orgKey, name.left(2), name, name});
}

inline QString addAggType(const QString& abbrev, const QString& description, int distance = 100, int shots = 5)
{
    static int n = 0;
    // The static counter runs for the whole test program, not per database, so the first call
    // gives {AAAA0000-0000-0000-0000-000000000001}, the second ...000000000002, and so on: 12
    // digits padded with zeros.
    const QString key = QStringLiteral("{AAAA0000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES (?, ?, ?, ?, ?)"),
             {key, abbrev, description, distance, shots});
    return key;
}

inline QString addShoot(const QString& name, const QString& start = QStringLiteral("2024-06-05"),
                        const QString& end = QStringLiteral("2024-06-07"))
{
    // Units 0 and benches 1 to 10 are fixed; only the name and dates vary.
    return insertReturningKey(QStringLiteral("Shoot"), QStringLiteral("gShootKey"),
                              QStringLiteral("INSERT INTO Shoot (ShootName, Units, StartDate, EndDate, Benches, "
                                             "FirstBench, LastBench) VALUES (?, 0, ?, ?, 10, 1, 10)"),
                              {name, start, end});
}

inline QString addAgg(const QString& shootKey, const QString& aggTypeKey, const QString& date = QStringLiteral("2024-06-05"),
                      int matches = 5)
{
    return insertReturningKey(
        QStringLiteral("Agg"), QStringLiteral("gAggKey"),
        QStringLiteral("INSERT INTO Agg (gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES (?, ?, ?, ?, 0)"),
        {shootKey, aggTypeKey, date, matches});
}

inline QString addShooter(const QString& lastName)
{
    static int n = 0;
    // Same scheme as addAggType with a BBBB prefix, so shooter keys never equal agg type keys.
    const QString key = QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)"),
             {key, lastName, QStringLiteral("Al")});
    return key;
}

inline void registerIn(const QString& aggKey, const QString& shooterKey, int flagRotation = 0)
{
    // FlagRotation defaults to 0 when the caller does not pick one.
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, FlagRotation) VALUES (?, ?, ?)"),
             {aggKey, shooterKey, flagRotation});
}

using test::countOf;

} // namespace vl::test::shoot
