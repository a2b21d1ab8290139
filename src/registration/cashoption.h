#pragma once
// The cash-option list of a shoot (modCashOption): the shooters who entered
// the side game. The database does not keep the pair unique; callers test
// CashOptionShooterExists before they add. Keys enter SQL as bound values.
#include <QString>

namespace vl {

// Adds one row with a new record key. Reports its own errors.
void AddCashOptionShooter(const QString& gShootKey, const QString& gShooterKey);
// True when the shooter is on the shoot's list; false otherwise and after an
// error (reported).
bool CashOptionShooterExists(const QString& gShooterKey, const QString& gShootKey);
// Removes every row of the pair. Reports its own errors.
void DeleteCashOptionShooter(const QString& gShooterKey, const QString& gShootKey);

// The list of the shoot: gShooterKey, ShooterName ("LN|FS"), LastName,
// FirstName, MiddleName, Suffix, by last, first and middle name and suffix;
// its one "?" is the shoot key.
QString CashOptionQuery();
// The shooters registered for the shoot, each once, with City and State of
// their address row (empty without one), by last and first name; its one
// "?" is the shoot key.
QString CashOptionPickerQuery();

} // namespace vl
