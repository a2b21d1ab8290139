/*
 * Keeps a shoot's cash-option entries in the CashOption table and builds the two list queries the
 * window opens with the shoot key bound. Adding, testing and deleting each run inside Trap under
 * one unit name, so a database failure is reported there and not raised to the caller. Adding does
 * not look for an existing row, so the exists test must come first; deleting removes every
 * matching row.
 */
#include "registration/cashoption.h"

#include "common/names.h"
#include "common/recordkeys.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

namespace vl {

namespace {
// Unit name under which every Trap call of this file reports.
constexpr const char* kUnit = "modCashOption";
}

void AddCashOptionShooter(const QString& gShootKey, const QString& gShooterKey)
{
    Trap(kUnit, "AddCashOptionShooter", [&] {
        db::exec(QStringLiteral("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)"),
                 {NewRecordKey(), gShootKey, gShooterKey});
    });
}

bool CashOptionShooterExists(const QString& gShooterKey, const QString& gShootKey)
{
    // Stays false when Trap catches a failure, which is how a failed lookup answers false.
    bool exists = false;
    Trap(kUnit, "CashOptionShooterExists", [&] {
        // Presence is read from whether the scalar answer is valid at all, so the selected value
        // itself never matters; LIMIT 1 stops at the first of any repeated rows.
        exists = db::scalar(QStringLiteral("SELECT gShooterKey FROM CashOption WHERE gShooterKey = ? AND "
                                           "gShootKey = ? LIMIT 1"),
                            {gShooterKey, gShootKey})
                     .isValid();
    });
    return exists;
}

void DeleteCashOptionShooter(const QString& gShooterKey, const QString& gShootKey)
{
    Trap(kUnit, "DeleteCashOptionShooter", [&] {
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM CashOption WHERE gShootKey = ? AND gShooterKey = ?"),
                 {gShootKey, gShooterKey});
        t.commit();
    });
}

QString CashOptionQuery()
{
    return QStringLiteral("SELECT Shooter.gShooterKey, ") + GetShooterNameSql(QStringLiteral("LN|FS")) +
           QStringLiteral(", Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, Shooter.Suffix"
                          " FROM (CashOption INNER JOIN Shooter ON CashOption.gShooterKey = Shooter.gShooterKey)"
                          " WHERE CashOption.gShootKey = ?"
                          " ORDER BY ") +
           db::NameOrder({QStringLiteral("Shooter.LastName"), QStringLiteral("Shooter.FirstName"),
                          QStringLiteral("Shooter.MiddleName"), QStringLiteral("Shooter.Suffix")});
}

QString CashOptionPickerQuery()
{
    // The IN subquery lists each registered shooter once, however many aggs he has rows in; the
    // LEFT JOIN keeps shooters who have no address row.
    return QStringLiteral(
        "SELECT Shooter.gShooterKey, Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, Shooter.Suffix, "
        "Shooter.NickName, ShooterAddress.City, ShooterAddress.State "
        "FROM Shooter LEFT JOIN ShooterAddress ON Shooter.gShooterKey = ShooterAddress.gShooterKey "
        "WHERE Shooter.gShooterKey IN (SELECT Matches.gShooterKey FROM Matches INNER JOIN Agg "
        "ON Matches.gAggKey = Agg.gAggKey WHERE Agg.gShootKey = ?) "
        "ORDER BY ") +
           db::NameOrder({QStringLiteral("Shooter.LastName"), QStringLiteral("Shooter.FirstName")});
}

} // namespace vl
