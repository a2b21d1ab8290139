/*
 * File helpers for path and name checks and for writes that either land whole or leave the target
 * as it was. WholeFile drives such a write: open() removes leftovers and creates a uniquely named
 * file beside the target, write() appends and flushes each block, and commit() syncs that file and
 * renames it over the target through ReplaceWithFile. A failure removes the file beside the
 * target, and a write failure is remembered so later calls report the same reason. CommitSaveFile
 * adds the same flush-and-sync check before a QSaveFile commits.
 */
#include "platform/files.h"

#include "platform/keyfilters.h"
#include "platform/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {

// The system's text for the error number a failed call left, else the
// device's own text.
QString reasonOf(int error, const QString& fallback)
{
    // errno 0 means the call left no system reason, so the device's text or a generic one is used.
    if (error != 0)
        return qt_error_string(error);
    return fallback.isEmpty() ? QStringLiteral("the file could not be written") : fallback;
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    const QFileInfo fi(path);
    const QString name = fi.fileName();
    // A wildcard in the last part turns the test into a search of its folder: true when any plain
    // or system file matches the pattern.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'))) {
        const QDir dir = fi.dir();
        if (!dir.exists())
            return false;
        return !dir.entryList({name}, QDir::Files | QDir::System).isEmpty();
    }
    return fi.isFile();
}

bool DirExists(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return false;
    return QFileInfo(path).isDir();
}

QString SplitPath(const QString& path, int part)
{
    // Part 1 answers empty, 2 the folder with its trailing slash, 3 the name before its first dot,
    // 4 the rest from that dot: "/a/b/c.tar.gz" gives "/a/b/", "c" and ".tar.gz".
    if (part < 1 || part > 4) {
        ShowPlainMessage(QStringLiteral("Invalid Return Type"), QStringLiteral("Function-SplitPath"));
        return {};
    }
    if (part == 1)
        return {};
    const int slash = int(path.lastIndexOf(QLatin1Char('/')));
    if (part == 2)
        return slash < 0 ? QString() : path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const int dot = int(name.indexOf(QLatin1Char('.')));
    if (part == 3)
        return dot < 0 ? name : name.left(dot);
    return dot < 0 ? QString() : name.mid(dot);
}

bool IsValidPathName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String("."))
        return false;
    static const QString forbidden = QStringLiteral("\\:*?<>|\"\t");
    // Each part between slashes must fit 255 UTF-8 bytes and hold no NUL, backslash, colon,
    // wildcard, angle bracket, bar, double quote or tab; empty parts from a leading or doubled
    // slash pass.
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part.toUtf8().size() > 255)
            return false;
        for (const QChar c : part)
            if (c.unicode() == 0 || forbidden.contains(c))
                return false;
    }
    return true;
}

bool IsSafeFileNameComponent(const QString& name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.toUtf8().size() > 255)
        return false;
    for (const QChar c : name) {
        // Control characters are refused outright, as are ASCII characters that FileNameKeyFilter
        // turns to 0; other non-ASCII characters pass.
        if (c.unicode() < 32 || c.unicode() == 127 || c.category() == QChar::Other_Control)
            return false;
        if (c.unicode() < 128 && FileNameKeyFilter(c.unicode()) == 0)
            return false;
    }
    return true;
}

bool WriteAll(QIODevice& out, const QByteArray& bytes, QString* error)
{
    // A failed write of a file leaves its reason in errno only: the device's
    // text then reads "Unknown error".
    errno = 0;
    // errno is cleared first so a reason left by an earlier call is not reported for this write; a
    // short write counts as failure.
    if (out.write(bytes) == bytes.size())
        return true;
    const int failure = errno;
    if (error)
        *error = reasonOf(failure, out.errorString());
    return false;
}

bool CommitSaveFile(QSaveFile& file, QString* error)
{
    QString reason;
    // Flush and fsync must both succeed before commit; EINVAL and EROFS from fsync mark a file
    // that cannot be synced and are let pass.
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString(); // an earlier write failed
    } else {
        errno = 0;
        if (!file.flush())
            reason = reasonOf(errno, file.errorString());
        else if (file.handle() >= 0 && ::fsync(file.handle()) != 0 && errno != EINVAL && errno != EROFS)
            reason = reasonOf(errno, QString());
    }
    if (reason.isEmpty()) {
        if (file.commit())
            return true;
        reason = file.errorString();
    } else {
        // Marks the file failed, so that commit() removes the temporary file
        // and leaves the target alone.
        file.cancelWriting();
        file.commit();
    }
    if (error)
        *error = reason;
    return false;
}

namespace {
const char kBesideLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr int kBesideRandom = 6;
} // namespace

QString CreateFileBeside(const QString& target, QString* error)
{
    const char* const letters = kBesideLetters;
    const QFileInfo info(target);
    int failure = EEXIST;
    // Names are "." + target name + "." + six of the 62 letters and digits (sizeof minus one
    // leaves out the terminating NUL); O_EXCL fails with EEXIST on a taken name, which alone leads
    // to another try, up to 100.
    for (int attempt = 0; attempt < 100 && failure == EEXIST; ++attempt) {
        QString name = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
        for (int i = 0; i < kBesideRandom; ++i)
            name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof kBesideLetters) - 1)]);
        const QString path = info.absoluteDir().filePath(name);
        // 0666: the umask takes off what the user does not give a new file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        failure = errno;
    }
    if (error)
        *error = reasonOf(failure, QString());
    return {};
}

void RemoveFilesLeftBeside(const QString& target)
{
    const QFileInfo info(target);
    const QString prefix = QLatin1Char('.') + info.fileName() + QLatin1Char('.');
    QDir dir = info.absoluteDir();
    const QStringList names = dir.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QString rest = name.mid(prefix.size());
        const auto letter = [](QChar c) {
            // Code 0 is refused because strchr would find the set's terminating NUL.
            return c.unicode() > 0 && c.unicode() < 128 && std::strchr(kBesideLetters, char(c.unicode()));
        };
        // Only exactly six characters from the set count: for target "data.db", ".data.db.a1B2c3"
        // is removed but ".data.db.bak" is kept.
        const bool ours = rest.size() == kBesideRandom && std::all_of(rest.begin(), rest.end(), letter);
        if (ours)
            dir.remove(name);
    }
}

bool ReplaceWithFile(const QString& path, const QString& target, QString* error)
{
    const QByteArray from = QFile::encodeName(path);
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    int failure = fd < 0 ? errno : 0;
    if (fd >= 0) {
        // The file is synced before the rename, so its contents are on disk before the target's
        // name points to it; an open failure skips both and reports its errno.
        if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
            failure = errno;
        ::close(fd);
    }
    if (failure == 0 && std::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        failure = errno;
    if (failure == 0)
        return true;
    if (error)
        *error = reasonOf(failure, QString());
    return false;
}

void WriteOrRaise(QIODevice& out, const QByteArray& bytes)
{
    QString reason;
    if (!WriteAll(out, bytes, &reason))
        throw FileWriteError(reason);
}

WholeFile::WholeFile(QString target) : m_target(std::move(target)) {}

WholeFile::~WholeFile()
{
    cancel();
}

QIODevice& WholeFile::open()
{
    // Any earlier file beside the target and remembered failure are dropped, and files an
    // interrupted run left beside the target are removed.
    cancel();
    m_lost = false;
    m_lostReason.clear();
    QString reason;
    RemoveFilesLeftBeside(m_target);
    m_temp = CreateFileBeside(m_target, &reason);
    if (m_temp.isEmpty())
        raise(err::FileIo, QStringLiteral("Could not create %1: %2").arg(m_target, reason));
    // A file put in place of another keeps its permissions.
    struct stat st {};
    // The new file takes the permission bits of an existing regular target; with no target it
    // keeps what the umask allows.
    if (::stat(QFile::encodeName(m_target).constData(), &st) == 0 && S_ISREG(st.st_mode))
        ::chmod(QFile::encodeName(m_temp).constData(), st.st_mode & 07777);
    m_file.setFileName(m_temp);
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        reason = reasonOf(errno, m_file.errorString());
        cancel();
        raise(err::FileIo, QStringLiteral("Could not create %1: %2").arg(m_target, reason));
    }
    return m_file;
}

void WholeFile::write(const QByteArray& bytes)
{
    // After one failure later writes throw the same reason, since part of the data is already
    // missing.
    if (m_lost)
        throw FileWriteError(m_lostReason);
    QString reason;
    if (!m_file.isOpen()) {
        reason = QStringLiteral("the file is not open");
    } else if (WriteAll(m_file, bytes, &reason)) {
        // Flushing each block makes a failure show at the write that caused it rather than at
        // commit.
        errno = 0;
        if (m_file.flush())
            return;
        reason = reasonOf(errno, m_file.errorString());
    }
    cancel();
    m_lost = true;
    m_lostReason = reason;
    throw FileWriteError(reason);
}

void WholeFile::commit()
{
    QString reason;
    if (m_lost) {
        reason = m_lostReason;
    } else if (!m_file.isOpen()) {
        reason = QStringLiteral("the file is not open");
    } else if (m_file.error() != QFileDevice::NoError) {
        reason = m_file.errorString(); // an earlier write failed
    } else {
        errno = 0;
        if (!m_file.flush())
            reason = reasonOf(errno, m_file.errorString());
    }
    if (reason.isEmpty()) {
        // Closing first hands all buffered data to the system; clearing m_temp on success leaves
        // cancel() no file to remove.
        m_file.close();
        if (ReplaceWithFile(m_temp, m_target, &reason)) {
            m_temp.clear();
            return;
        }
    }
    cancel();
    throw FileWriteError(reason);
}

void WholeFile::cancel()
{
    if (m_file.isOpen())
        m_file.close();
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
}

QString WholeFile::failureText(const QString& reason) const
{
    return QStringLiteral("Could not write %1: %2").arg(m_target, reason);
}

} // namespace vl
