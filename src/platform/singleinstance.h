#pragma once
// One running copy per program folder: a lock file of our own beside the
// database. The lock is held from start-up until the program ends; a lock
// left behind by a copy that died is taken over.
#include <QString>

namespace vl::singleinstance {

enum class Result {
    Acquired,       // this copy holds the lock now (or held it already)
    AlreadyRunning, // another copy holds it
    Unavailable,    // the lock file cannot be made (no write access): not checked
};

constexpr const char* LockFileName = "vorlane.lck";

// Takes the lock in the folder.
Result acquire(const QString& programFolder);
// Gives the lock up (nothing when none is held).
void release();
bool held();

} // namespace vl::singleinstance
