#pragma once
// The connection, the version stamp and the active shoot.
#include <QString>
#include <functional>

namespace vl {

// True when the database in the program folder is open, upgraded and
// carries this program's version stamp. Shows only the version warning.
bool OpenDatabase();
// The upgrade chain OpenDatabase runs after opening the file (by default
// DoDatabaseUpdates). An empty function puts the default back.
using UpgradeChain = std::function<bool()>;
void SetUpgradeChain(UpgradeChain chain);
// Closes the connection and opens it again; errors are ignored.
void ReopenDatabase();
QString GetDbVersion();
QString GetAppVersion();
bool DbVersionTableExists();
bool CreateDbVersionTable();
// Replaces the stamp in one transaction: a failed insert keeps the old row.
bool SaveDbVersion();

// The active shoot. Both empty when none is active.
extern QString gsActiveShootKey;
extern QString gsActiveShootName;

// Makes the shoot with the key the active one, or leaves none active when the
// key has no Shoot row. Tells the main window through the observer below.
void SetActiveShoot(const QString& gShootKey);
void CloseActiveShoot();

// The main window listens here: title and Close Shoot follow every change;
// the toolbar buttons are enabled again only when a shoot became active.
struct ActiveShootObserver {
    virtual ~ActiveShootObserver() = default;
    virtual void activeShootChanged(bool becameActive) = 0;
};
void SetActiveShootObserver(ActiveShootObserver* observer);

} // namespace vl
