#pragma once
// Opening the program's database: the file, the upgrade chain, the stamp.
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

} // namespace vl
