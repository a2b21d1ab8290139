#pragma once
// For tests of how files are written: a small file system of its own that
// can be filled up (a real full disk), a umask set for a scope and the mode
// bits of a file (a database that takes no write is in databasewriteblock.h).
//
// The file system is a tmpfs mounted on a temporary folder. Mounting needs
// root (CAP_SYS_ADMIN); where it is refused, mounted() is false and why()
// tells the reason, for QSKIP.
#include "databasewriteblock.h"
#include "platform/connection.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl::test {

class SmallFileSystem {
public:
    explicit SmallFileSystem(const char* size = "128k")
    {
        if (!m_dir.isValid()) {
            m_why = QStringLiteral("no temporary folder");
            return;
        }
        const QByteArray options = QByteArray("size=") + size + ",mode=0700";
        if (::mount("tmpfs", encoded(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData())
            != 0) {
            m_why = QStringLiteral("a small file system cannot be mounted here: ") + qt_error_string(errno);
            return;
        }
        m_mounted = true;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(encoded(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }

    // Takes all the room that is left, but for about leave bytes, with a file
    // of its own. False when it could not.
    bool fill(qint64 leave = 0)
    {
        const int fd = ::open(encoded(fillerPath()).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray chunk(4096, 'f');
        qint64 size = 0;
        for (;;) {
            const ssize_t n = ::write(fd, chunk.constData(), size_t(chunk.size()));
            if (n <= 0)
                break;
            size += n;
        }
        const bool full = errno == ENOSPC;
        const bool ok = full && (leave <= 0 || ::ftruncate(fd, size > leave ? size - leave : 0) == 0);
        ::close(fd);
        return ok;
    }
    // Gives back the room that fill() took.
    void release() { QFile::remove(fillerPath()); }
    // The files on it but the filler, hidden ones included.
    QStringList files() const
    {
        QStringList names = QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.removeAll(QStringLiteral(".filler"));
        return names;
    }

private:
    static QByteArray encoded(const QString& p) { return QFile::encodeName(p); }
    QString fillerPath() const { return file(QStringLiteral(".filler")); }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_why;
};

// Sets the umask for the life of the scope.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : m_previous(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_previous); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t m_previous;
};

// The permission bits of the file (-1 when it cannot be read).
inline int fileMode(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 07777);
}


} // namespace vl::test
