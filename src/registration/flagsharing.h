#pragma once
// Flag-sharing groups of a shoot: shooters who share one set of wind flags
// carry the same FlagRotation on all their Matches rows of the shoot
// (0 = no group). A group is nothing but the shooters that carry its
// number. The group itself is written by SetFlagRotation
// (registrationdata.h). Keys enter SQL as bound values.
#include <QString>

namespace vl {

class Recordset;

// The group numbers offered for the shoot run from 1 to this: the shoot's
// bench count, or the highest group still in use when that is above it (a
// group left from an earlier bench count can still be seen and emptied).
int FlagGroupCount(const QString& gShootKey);

// The members of one group, each once: gShooterKey, ShooterName ("LN|FS"),
// LastName, NickName, FirstName, MiddleName, Suffix. The "?" are the shoot
// key and the group number.
QString FlagGroupQuery();
// Opens them static and read-only.
void OpenFlagGroup(Recordset& members, const QString& gShootKey, int group);

// The shooters the Add Shooter picker offers: those registered for the
// shoot, with City and State of their address, by last and first name; its
// one "?" is the shoot key.
QString FlagSharingPickerQuery();

// True when the shooter may be put into the selected group: at once when he
// is in no group of the shoot, otherwise when the user agrees to move him
// ("Confirm Flag Sharing Reassignment"; asked also when it is the same
// group). Reports its own errors (frmFlagSharing, FlagAssignmentOk) and
// then answers true.
bool FlagAssignmentOk(const QString& gShooterKey, const QString& gShootKey);

} // namespace vl
