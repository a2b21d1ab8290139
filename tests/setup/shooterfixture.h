#pragma once
// Rows for the shooter tests, on the starting database.
#include "platform/connection.h"
#include "setup/shooterdata.h"
#include "testsupport.h"

#include <QString>

namespace vl::test {

// A fresh database: forget the shooter columns read from the last one.
inline void ensureShooterTables()
{
    shooterdata::ResetShooterFields();
}

// A test class with a program folder of its own for each test function and
// the shooter columns read afresh from it.
class ShooterFolderTest : public FreshFolderTest {
protected:
    void fillEach() override { ensureShooterTables(); }
};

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
    return countOf(QStringLiteral("SELECT count(*) FROM ") + table +
                          (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                      params);
}

} // namespace vl::test
