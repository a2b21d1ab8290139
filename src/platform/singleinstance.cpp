#include "platform/singleinstance.h"

#include <QDir>
#include <QLockFile>
#include <memory>

namespace vl::singleinstance {
namespace {
std::unique_ptr<QLockFile> g_lock;
}

Result acquire(const QString& programFolder)
{
    if (g_lock)
        return Result::Acquired;
    auto lock = std::make_unique<QLockFile>(QDir(programFolder).filePath(QString::fromLatin1(LockFileName)));
    // A running copy keeps its lock however long it runs; only a lock whose
    // process is gone counts as stale.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        g_lock = std::move(lock);
        return Result::Acquired;
    }
    return lock->error() == QLockFile::LockFailedError ? Result::AlreadyRunning : Result::Unavailable;
}

void release()
{
    g_lock.reset();
}

bool held()
{
    return g_lock != nullptr;
}

} // namespace vl::singleinstance
