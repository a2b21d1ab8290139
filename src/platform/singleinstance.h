#pragma once
// One running copy per program folder: an advisory lock (flock) on a lock
// file of our own beside the database. The lock is held from start-up until
// the program ends; the system drops it when the process ends in any way, so
// a file left behind by a copy that died is taken over whatever it holds.
#include <QString>

namespace vl::singleinstance {

enum class Result {
    Acquired,       // this copy holds the lock now (or held it already)
    AlreadyRunning, // another copy holds it
    Unavailable,    // the lock file cannot be made or opened: see failureText()
};

constexpr const char* LockFileName = "vorlane.lck";

// Takes the lock in the folder.
Result acquire(const QString& programFolder);
// Why the last acquire answered Unavailable (the system's own words).
QString failureText();
// Gives the lock up and removes the file (nothing when none is held).
void release();
bool held();

} // namespace vl::singleinstance
