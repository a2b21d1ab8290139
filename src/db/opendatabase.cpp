#include "db/opendatabase.h"

#include "db/catalog.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vl {

namespace {
UpgradeChain g_chain;

// The engine's primary result codes that say what a file is.
constexpr int kBusy = 5;      // SQLITE_BUSY
constexpr int kLocked = 6;    // SQLITE_LOCKED
constexpr int kReadOnly = 8;  // SQLITE_READONLY
constexpr int kCorrupt = 11;  // SQLITE_CORRUPT
constexpr int kCantOpen = 14; // SQLITE_CANTOPEN
constexpr int kNotADb = 26;   // SQLITE_NOTADB

// Whether the file may be written: its mode lets someone write it and the
// system lets this user do so. A file whose mode lets no one write it stays
// read-only for the superuser too, whom the system would let write anything.
bool writable(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    return ::stat(name.constData(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 &&
           ::access(name.constData(), W_OK) == 0;
}

// The write-ahead log and its index beside a writable file: when a start on
// the file while it could only be read left them write-protected (the engine
// makes them with the file's permissions), every write fails although the
// file is writable. Those of this user get the file's permissions back; the
// others are left as they are (the write test below tells them).
void freeSideFiles(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat fileStat {};
    if (!writable(path) || ::stat(file.constData(), &fileStat) != 0)
        return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const QByteArray side = file + suffix;
        struct stat st {};
        if (::lstat(side.constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
            writable(QFile::decodeName(side)))
            continue;
        ::chmod(side.constData(), fileStat.st_mode & 0666);
    }
}

// Whether the open file takes a write: a write transaction that changes the
// header to what it holds, rolled back. The engine needs its journal (or its
// write-ahead log and index) to be writable for it, so a folder or a side
// file that cannot be written fails it as a write-protected file does. A
// lock held by another program says nothing either way: the file counts as
// writable, and the writes that meet the lock report it.
bool takesWrites()
{
    if (db::isReadOnly())
        return false;
    bool takes = true;
    try {
        db::exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        try {
            db::Transaction t(db::Transaction::Begin::Immediate);
            ProbeWrite();
        } catch (const AppError& e) {
            const int code = e.number() & 0xff;
            takes = code != kReadOnly && code != kCantOpen;
        }
        db::exec(QStringLiteral("PRAGMA busy_timeout = 3000"));
    } catch (const AppError&) {
    }
    return takes;
}

// A write-ahead log beside the file without its index, in a folder this
// user may not write: the engine reads the log only through the index, and
// cannot make one there, so the file cannot be opened at all (the changes
// the log holds belong to the database).
bool logWithoutItsIndex(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    struct stat st {};
    return ::lstat((file + "-wal").constData(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::lstat((file + "-shm").constData(), &st) != 0 && errno == ENOENT &&
           ::access(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), W_OK) != 0;
}

FileCheck fromEngineError(int code, const QString& text)
{
    switch (code & 0xff) {
    case kCorrupt:
        return {FileState::Damaged, text};
    case kNotADb:
        return {FileState::Foreign, text};
    case kBusy:
    case kLocked:
    default:
        return {FileState::Unusable, text};
    }
}
} // namespace

FileCheck CheckOpenDatabase()
{
    if (!db::isOpen())
        return {FileState::Unusable, {}};
    try {
        // At most a few lines of findings: enough to name the damage.
        QSqlQuery q = db::exec(QStringLiteral("PRAGMA quick_check(5)"));
        QStringList findings;
        while (q.next())
            findings << q.value(0).toString();
        if (findings != QStringList{QStringLiteral("ok")})
            return {FileState::Damaged, findings.join(QStringLiteral("\r\n"))};
        for (const catalog::Table& t : catalog::tables()) {
            if (t.origin == catalog::Origin::Base && !t.workTable && !catalog::liveTableExists(t.name))
                return {FileState::Foreign, {}};
        }
    } catch (const AppError& e) {
        return fromEngineError(e.number(), e.description());
    }
    return {FileState::Ours, {}};
}

void ProbeWrite()
{
    const int version = db::scalar(QStringLiteral("PRAGMA user_version")).toInt();
    db::exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

QString DamagedDatabaseText(const QString& detail)
{
    QString text = QStringLiteral("Database file Vorlane.mdb is damaged and cannot be used. Nothing has been written "
                                  "to it; restore it from a copy.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r\n\r\n") + detail;
    return text;
}

void SetUpgradeChain(UpgradeChain chain)
{
    g_chain = std::move(chain);
}

QString UnappliedLogText(const QString& programFolder)
{
    return QStringLiteral("Database file Vorlane.mdb cannot be opened: the file vorlane.mdb-wal beside it holds "
                          "changes that are not yet in the database, and the database engine can read them only "
                          "through the file vorlane.mdb-shm, which it cannot make in the program folder ") +
           QDir::toNativeSeparators(programFolder) +
           QStringLiteral(".\r\n\r\nMake the program folder writable and start the program once, so that the "
                          "engine can apply the changes.");
}

QString ReadOnlyDatabaseText()
{
    return QStringLiteral("Database file Vorlane.mdb cannot be written: changes cannot be saved.\r\n\r\nThe "
                          "program starts so that the data can be read. To save changes, make the file and its "
                          "folder writable (and the files vorlane.mdb-wal and vorlane.mdb-shm beside it, where "
                          "they stand) and start the program again.");
}

bool OpenDatabase()
{
    bool readOnly = false;
    try {
        const QString path = appenv::databasePath();
        freeSideFiles(path);
        // A file that cannot be written is opened for reading alone, so that
        // the engine makes nothing beside it that a later start would find
        // write-protected. The same where the folder does not let the engine
        // make the write-ahead log the file asks for.
        const bool fileWritable = !QFileInfo::exists(path) || writable(path);
        bool opened = db::open(path, !fileWritable);
        if (!opened && fileWritable &&
            ((db::lastOpenError() & 0xff) == kReadOnly || (db::lastOpenError() & 0xff) == kCantOpen))
            opened = db::open(path, true);
        FileCheck check;
        if (opened)
            check = CheckOpenDatabase();
        else
            check = fromEngineError(db::lastOpenError(), db::lastOpenErrorText());
        if (check.state != FileState::Ours) {
            db::close();
            if (check.state == FileState::Damaged)
                ShowWarning(DamagedDatabaseText(check.detail), QStringLiteral("Damaged Database"));
            else if (check.state == FileState::Unusable && logWithoutItsIndex(path))
                ShowWarning(UnappliedLogText(QFileInfo(path).absolutePath()),
                            QStringLiteral("Database Cannot Be Opened"));
            return false;
        }
        // A file that can only be read: the steps of the chain that write
        // fail, and the one warning below says so for all of them.
        readOnly = !takesWrites();
        std::optional<LogOnlyErrors> quiet;
        if (readOnly)
            quiet.emplace();
        else
            db::useWriteAheadLog();
        if (!(g_chain ? g_chain() : DoDatabaseUpdates()))
            return false;
    } catch (...) {
        return false;
    }
    const QString stored = GetDbVersion();
    const QString mine = GetAppVersion();
    if (!stored.isEmpty() && stored == mine) {
        if (readOnly)
            ShowWarning(ReadOnlyDatabaseText(), QStringLiteral("Database Read Only"));
        return true;
    }
    ShowWarning(QStringLiteral("Database file Vorlane.mdb is not the correct version.\r\n\r\nDatabase Version is ") +
                    stored + QStringLiteral(". Application Version is ") + mine,
                QStringLiteral("Invalid Database Version"));
    return false;
}

} // namespace vl
