#pragma once
// Opening the program's database: the file, the upgrade chain, the stamp.
#include <QString>
#include <functional>

namespace vl {

// What the open file is, checked before anything is written to it.
enum class FileState {
    Ours,     // an intact file that holds this program's base tables
    Foreign,  // not a database, or another program's (none of our base tables)
    Damaged,  // the engine finds it damaged
    Unusable, // cannot be read now (locked by another program, unreadable)
};
struct FileCheck {
    FileState state = FileState::Unusable;
    QString detail; // the engine's own words for a damaged file
};
// Checks the file the shared connection is open on: its integrity
// (PRAGMA quick_check) and the base tables that the starting database holds
// (the report work tables may be missing: the upgrade chain reports them).
// Reads only.
FileCheck CheckOpenDatabase();
// The warning shown for a damaged file.
QString DamagedDatabaseText(const QString& detail);

// Makes sure the open file takes a write now, for a transaction the caller
// has begun: the header is written with what it holds. Raises the engine's
// error when the file cannot take it (a lock held by another program, the
// file, its folder or its write-ahead log files write-protected).
void ProbeWrite();

// The warning shown at start-up for a file that can only be read.
QString ReadOnlyDatabaseText();
// The warning shown at start-up for a file that cannot be opened because its
// write-ahead log stands beside it without its index, in a program folder
// the engine cannot write.
QString UnappliedLogText(const QString& programFolder);

// True when the database in the program folder is open, upgraded and
// carries this program's version stamp. A file that can only be read (the
// file, its folder or its write-ahead log files write-protected) is used as
// it is: a write-protected file is opened for reading alone, so that nothing
// is left beside it; the failures of the upgrade steps that would write are
// logged, not shown, and one warning says that changes cannot be saved.
// Write-ahead log files of this user left write-protected beside a writable
// file get the file's permissions back first. A missing, foreign, locked or
// unreadable file ends it silently and untouched; a damaged file, and one
// whose write-ahead log cannot be read in a folder that cannot be written,
// with a warning, also untouched; otherwise only the version warning is
// shown.
bool OpenDatabase();
// The upgrade chain OpenDatabase runs after opening the file (by default
// DoDatabaseUpdates). An empty function puts the default back.
using UpgradeChain = std::function<bool()>;
void SetUpgradeChain(UpgradeChain chain);

} // namespace vl
