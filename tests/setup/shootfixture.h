#pragma once
// Rows for the shoot editor tests: a range, an organisation with regions,
// agg types, a saved shoot, and shooters registered in its aggs.
#include "platform/db.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace vl::test::shoot {

// Until the starting database carries every table, the tables these tests
// need are made here when missing.
inline void ensureTables()
{
    if (db::probe(QStringLiteral("SELECT gRangeKey FROM Shoot")) && db::probe(QStringLiteral("SELECT gAggKey FROM Matches")))
        return;
    const QString key = QStringLiteral("TEXT(38) NOT NULL DEFAULT ('{' || upper(hex(randomblob(4))) || '-' || "
                                       "upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(2))) || '-' || "
                                       "upper(hex(randomblob(2))) || '-' || upper(hex(randomblob(6))) || '}') PRIMARY KEY");
    const QStringList ddl{
        QStringLiteral("DROP TABLE IF EXISTS Shoot"),
        QStringLiteral("CREATE TABLE Org (gOrgKey %1, Abbrev TEXT, OrgName TEXT)").arg(key),
        QStringLiteral("CREATE TABLE Region (gRegionKey %1, gOrgKey TEXT, RegionCode TEXT, RegionName TEXT, Description TEXT)").arg(key),
        QStringLiteral("CREATE TABLE Range (gRangeKey %1, RangeName TEXT, City TEXT, State TEXT, Benches INTEGER)").arg(key),
        QStringLiteral("CREATE TABLE Shooter (gShooterKey TEXT NOT NULL PRIMARY KEY, LastName TEXT NOT NULL, FirstName TEXT)"),
        QStringLiteral("CREATE TABLE AggType (gAggTypeKey TEXT NOT NULL PRIMARY KEY, Abbrev TEXT, Description TEXT, Distance INTEGER, Shots INTEGER)"),
        QStringLiteral("CREATE TABLE Shoot (gShootKey %1, ShootName TEXT(50), gRangeKey TEXT, gOrgKey TEXT, gRegionKey TEXT, "
                       "Units INTEGER, StartDate TEXT, EndDate TEXT, Benches INTEGER, FirstBench INTEGER DEFAULT 1, LastBench INTEGER DEFAULT 1)").arg(key),
        QStringLiteral("CREATE TABLE Agg (gAggKey %1, gShootKey TEXT NOT NULL REFERENCES Shoot(gShootKey) ON DELETE CASCADE, "
                       "gAggTypeKey TEXT, AggDate TEXT, MatchCount INTEGER, Warmup INTEGER NOT NULL DEFAULT 0)").arg(key),
        QStringLiteral("CREATE TABLE ComboAgg (gComboAggKey %1, gShootKey TEXT NOT NULL REFERENCES Shoot(gShootKey) ON DELETE CASCADE, Name TEXT)").arg(key),
        QStringLiteral("CREATE TABLE ComboAgg_Agg (gComboAggKey TEXT NOT NULL REFERENCES ComboAgg(gComboAggKey) ON DELETE CASCADE, "
                       "gAggKey TEXT NOT NULL REFERENCES Agg(gAggKey) ON DELETE CASCADE)"),
        QStringLiteral("CREATE TABLE Matches (gAggKey TEXT NOT NULL REFERENCES Agg(gAggKey) ON DELETE CASCADE, gShooterKey TEXT NOT NULL, "
                       "CompetitorNumber INTEGER DEFAULT 0, FlagRotation INTEGER DEFAULT 0, Match0 REAL, Match1 REAL, Match2 REAL, "
                       "Match3 REAL, Match4 REAL, Match5 REAL, Match6 REAL, Match7 REAL, Match8 REAL, Agg REAL DEFAULT 0, "
                       "DQ INTEGER NOT NULL DEFAULT 0, Exclude INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (gAggKey, gShooterKey))"),
        QStringLiteral("CREATE TABLE Equipment (gEquipmentKey %1, gShooterKey TEXT, gComboAggKey TEXT REFERENCES ComboAgg(gComboAggKey) ON DELETE CASCADE, Action TEXT)").arg(key),
    };
    for (const QString& s : ddl)
        db::exec(s);
}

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
    return insertReturningKey(QStringLiteral("Org"), QStringLiteral("gOrgKey"),
                              QStringLiteral("INSERT INTO Org (Abbrev, OrgName) VALUES (?, ?)"), {name.left(4), name});
}

inline QString addRegion(const QString& orgKey, const QString& name)
{
    return insertReturningKey(
        QStringLiteral("Region"), QStringLiteral("gRegionKey"),
        QStringLiteral("INSERT INTO Region (gOrgKey, RegionCode, RegionName, Description) VALUES (?, ?, ?, ?)"),
        {orgKey, name.left(2), name, name});
}

inline QString addAggType(const QString& abbrev, const QString& description, int distance = 100, int shots = 5)
{
    static int n = 0;
    const QString key = QStringLiteral("{AAAA0000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES (?, ?, ?, ?, ?)"),
             {key, abbrev, description, distance, shots});
    return key;
}

inline QString addShoot(const QString& name, const QString& start = QStringLiteral("2024-06-05"),
                        const QString& end = QStringLiteral("2024-06-07"))
{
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
    const QString key = QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(++n, 12, 10, QLatin1Char('0'));
    db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)"),
             {key, lastName, QStringLiteral("Al")});
    return key;
}

inline void registerIn(const QString& aggKey, const QString& shooterKey, int flagRotation = 0)
{
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, FlagRotation) VALUES (?, ?, ?)"),
             {aggKey, shooterKey, flagRotation});
}

inline int count(const QString& sql, const QVariantList& params = {})
{
    return db::scalar(sql, params).toInt();
}

} // namespace vl::test::shoot
