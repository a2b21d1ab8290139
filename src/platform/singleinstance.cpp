#include "platform/singleinstance.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::singleinstance {
namespace {
int g_fd = -1;
QByteArray g_path;
QString g_failure;

bool sameFile(int fd, const QByteArray& path)
{
    struct stat open {}, named {};
    if (::fstat(fd, &open) != 0 || ::stat(path.constData(), &named) != 0)
        return false;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
} // namespace

Result acquire(const QString& programFolder)
{
    if (g_fd >= 0)
        return Result::Acquired;
    g_failure.clear();
    const QByteArray path = QFile::encodeName(QDir(programFolder).filePath(QString::fromLatin1(LockFileName)));
    // A copy that ends removes the file while it still holds the lock; one
    // that opened the old file just before then finds it gone and tries again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        // A lock file we may not write to still takes a lock. When there is
        // none to open either, the reason is the first failure's (a folder
        // we may not write to), not that the file is missing.
        const int firstError = errno;
        if (fd < 0 && firstError == EACCES)
            fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            g_failure = QString::fromLocal8Bit(std::strerror(firstError));
            return Result::Unavailable;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd);
            g_failure = QString::fromLocal8Bit(std::strerror(EISDIR));
            return Result::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            ::close(fd);
            if (e == EWOULDBLOCK)
                return Result::AlreadyRunning;
            g_failure = QString::fromLocal8Bit(std::strerror(e));
            return Result::Unavailable;
        }
        if (sameFile(fd, path)) {
            g_fd = fd;
            g_path = path;
            return Result::Acquired;
        }
        ::close(fd);
    }
    g_failure = QStringLiteral("the lock file keeps being replaced");
    return Result::Unavailable;
}

QString failureText()
{
    return g_failure;
}

void release()
{
    if (g_fd < 0)
        return;
    ::unlink(g_path.constData());
    ::close(g_fd);
    g_fd = -1;
    g_path.clear();
}

bool held()
{
    return g_fd >= 0;
}

} // namespace vl::singleinstance
