#pragma once
// Rows for the shooter tests. The starting database supplies the tables;
// ensureShooterTables adds the reference tables the tests need when an older
// starting script lacks them.
#include "platform/db.h"
#include "setup/shooterdata.h"

#include <QString>

namespace vl::test {

inline void ensureShooterTables()
{
    const char* ddl[] = {
        "CREATE TABLE IF NOT EXISTS Org (gOrgKey TEXT(38) NOT NULL PRIMARY KEY, Abbrev TEXT(50), OrgName TEXT(50),"
        " Address1 TEXT(50), Address2 TEXT(50), City TEXT(50), State TEXT(50), Zip TEXT(50), Phone TEXT(50),"
        " Fax TEXT(50), Email TEXT(50), Website TEXT(50))",
        "CREATE TABLE IF NOT EXISTS Region (gRegionKey TEXT(38) NOT NULL PRIMARY KEY, gOrgKey TEXT(38),"
        " RegionCode TEXT(50), RegionName TEXT(50), Description TEXT(50))",
        "CREATE TABLE IF NOT EXISTS Shooter (gShooterKey TEXT(38) NOT NULL PRIMARY KEY,"
        " LastName TEXT(50) NOT NULL, FirstName TEXT(50), MiddleName TEXT(50), Suffix TEXT(50), NickName TEXT(50),"
        " FullName TEXT(255), KelvoId TEXT(20), SSId INTEGER, Country TEXT(40))",
        "CREATE TABLE IF NOT EXISTS ShooterAddress (gShooterKey TEXT(38) NOT NULL PRIMARY KEY"
        " REFERENCES Shooter (gShooterKey) ON DELETE CASCADE,"
        " Company TEXT(50), Address1 TEXT(50), Address2 TEXT(50), City TEXT(50), State TEXT(50), Zip TEXT(50),"
        " HomePhone TEXT(50), WorkPhone TEXT(50), Email TEXT(50))",
        "CREATE TABLE IF NOT EXISTS Shooter_Org (gShooterKey TEXT(38) NOT NULL"
        " REFERENCES Shooter (gShooterKey) ON DELETE CASCADE, gOrgKey TEXT(38) NOT NULL, gRegionKey TEXT(38),"
        " IdNo TEXT(50), MemberType TEXT(50), ExpirationDate DATETIME)",
    };
    for (const char* s : ddl)
        db::exec(QString::fromLatin1(s));
    shooterdata::ResetShooterFields();
}

inline QString addOrg(const QString& key, const QString& abbrev, const QString& name)
{
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, ?, ?)"), {key, abbrev, name});
    return key;
}

inline QString addRegion(const QString& key, const QString& orgKey, const QString& name, const QString& description)
{
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionName, Description) VALUES (?, ?, ?, ?)"),
             {key, orgKey, name, description});
    return key;
}

inline QString addShooter(const QString& first, const QString& last)
{
    return shooterdata::InsertShooter({{QStringLiteral("FirstName"), first},
                                       {QStringLiteral("LastName"), last},
                                       {QStringLiteral("FullName"),
                                        shooterdata::BuildFullName(first, {}, last, {}, {})}});
}

inline int rowCount(const QString& table, const QString& where = {}, const QVariantList& params = {})
{
    return db::scalar(QStringLiteral("SELECT count(*) FROM ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      params)
        .toInt();
}

} // namespace vl::test
