/*
 * Supplies the flag-sharing window's data: how many group numbers to offer, the member query of
 * one group, the picker of registered shooters, and the question asked before a grouped shooter is
 * moved. Membership is read from Matches.FlagRotation across all the shoot's aggs. Nothing here
 * writes a group; that is left to SetFlagRotation.
 */
#include "registration/flagsharing.h"

#include "common/lookups.h"
#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "registration/cashoption.h"

#include <algorithm>

namespace vl {

namespace {
constexpr const char* kUnit = "frmFlagSharing";
}

int FlagGroupCount(const QString& gShootKey)
{
    const int benches = GetBenchCount(gShootKey);
    const QVariant inUse = db::scalar(QStringLiteral("SELECT max(Matches.FlagRotation) FROM Agg INNER JOIN Matches "
                                                     "ON Agg.gAggKey = Matches.gAggKey WHERE Agg.gShootKey = ?"),
                                      {gShootKey});
    // max over no rows answers null, read as 0, so a shoot without rows offers its bench count
    // alone.
    const int highest = inUse.isValid() && !inUse.isNull() ? inUse.toInt() : 0;
    // 10 benches with group 12 still in use give 12; the 0 keeps the count from going below zero.
    return std::max({benches, highest, 0});
}

QString FlagGroupQuery()
{
    // DISTINCT lists each member once, though he has one row per agg of the shoot.
    return QStringLiteral("SELECT DISTINCT Shooter.gShooterKey, ") + GetShooterNameSql(QStringLiteral("LN|FS")) +
           QStringLiteral(", Shooter.LastName, Shooter.NickName, Shooter.FirstName, Shooter.MiddleName, "
                          "Shooter.Suffix FROM Shooter INNER JOIN (Agg INNER JOIN Matches ON Agg.gAggKey = "
                          "Matches.gAggKey) ON Shooter.gShooterKey = Matches.gShooterKey "
                          "WHERE Agg.gShootKey = ? AND Matches.FlagRotation = ?");
}

void OpenFlagGroup(Recordset& members, const QString& gShootKey, int group)
{
    members.open(FlagGroupQuery(), {gShootKey, group}, CursorType::Static, LockType::ReadOnly);
}

QString FlagSharingPickerQuery()
{
    // The same shooters the cash-option picker offers: the shoot's
    // registered ones.
    return CashOptionPickerQuery();
}

bool FlagAssignmentOk(const QString& gShooterKey, const QString& gShootKey)
{
    // Starts true so that a failure trapped before the question still lets the assignment go on.
    bool ok = true;
    Trap(kUnit, "FlagAssignmentOk", [&] {
        // Groups are written on all of a shooter's rows, so the first distinct value read stands
        // for the shoot.
        const QVariant v = db::scalar(QStringLiteral("SELECT DISTINCT Matches.FlagRotation FROM Agg INNER JOIN "
                                                     "Matches ON Agg.gAggKey = Matches.gAggKey WHERE "
                                                     "Matches.gShooterKey = ? AND Agg.gShootKey = ?"),
                                      {gShooterKey, gShootKey});
        // A null and a 0 both mean he is in no group, and the shooter is accepted without asking.
        const int group = v.isValid() && !v.isNull() ? v.toInt() : 0;
        if (group <= 0)
            return;
        // The display name ends in a blank when it has no suffix.
        ok = AskYesNo(GetShooterNameFromKey(gShooterKey).trimmed() +
                          QStringLiteral(" is already assigned to flag sharing group ") + QString::number(group) +
                          QStringLiteral(". Do you want to reassign this shooter to this group?"),
                      QStringLiteral("Confirm Flag Sharing Reassignment"));
    });
    return ok;
}

} // namespace vl
