/*
 * Keeps the process's one SQLite connection under a fixed name. open() builds a URI for an
 * existing file, registers the name collation and proves the file is a database before recording
 * its path and mode. Every statement helper goes through exec(), which throws an AppError built by
 * toAppError. Transaction nests through a shared depth counter that open() and close() reset.
 */
#include "platform/connection.h"

#include "platform/sqlmeta.h"
#include "platform/text.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUrl>
#include <sqlite3.h>

namespace vl::db {
namespace {
const QString kConnectionName = QStringLiteral("vorlane");
QString g_path;
bool g_readOnly = false; // the last open's mode, which reopen() keeps
int g_depth = 0;
int g_openError = 0;
QString g_openErrorText;

bool openFailed(const QSqlError& e)
{
    const AppError a = toAppError(e);
    // Extended result codes keep the primary code in their low byte, so 517 reads as 517 & 0xff =
    // 5; a failure without an engine code reads as SQLITE_ERROR.
    g_openError = a.number() == err::DatabaseFailure ? SQLITE_ERROR : a.number() & 0xff;
    g_openErrorText = a.description();
    return false;
}

// Two texts of the engine in the order of names, in the encoding the file
// keeps them in (so the engine converts nothing per comparison); lengths in
// bytes.
int compareUtf16Names(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    // The engine passes lengths in bytes and UTF-16 has two bytes per unit, hence the halving.
    return CompareNameTexts(static_cast<const char16_t*>(a), lengthA / 2, static_cast<const char16_t*>(b),
                            lengthB / 2);
}

int compareUtf8Names(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return CompareNameTexts(static_cast<const char*>(a), lengthA, static_cast<const char*>(b), lengthB);
}

int errorNumber(const QSqlError& e)
{
    bool ok = false;
    int n = e.nativeErrorCode().toInt(&ok);
    if (!ok || n == 0)
        return err::DatabaseFailure;
    return n;
}
} // namespace

QSqlDatabase connection()
{
    if (QSqlDatabase::contains(kConnectionName))
        return QSqlDatabase::database(kConnectionName, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnectionName);
}

bool open(const QString& filePath, bool readOnly)
{
    // Closing first also drops kept statements; the error is reset, so a missing file answers
    // false with code 0.
    close();
    g_openError = 0;
    g_openErrorText.clear();
    QFileInfo fi(filePath);
    if (!fi.exists() || !fi.isFile())
        return false;
    QSqlDatabase c = connection();
    // For reading alone the engine is told that the file does not change
    // (immutable), else it would make the write-ahead log files the file asks
    // for beside it. Not while a write-ahead log holds changes not yet in the
    // file: they are read from the log, as always.
    QString mode = QStringLiteral("?mode=rw");
    if (readOnly) {
        const QFileInfo log(fi.absoluteFilePath() + QStringLiteral("-wal"));
        // A -wal file with bytes in it means unmerged changes, so immutable=1 is only added when
        // it is missing or empty.
        mode = log.exists() && log.size() > 0 ? QStringLiteral("?mode=ro") : QStringLiteral("?mode=ro&immutable=1");
    }
    const QString uri =
        QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(fi.absoluteFilePath(), "/")) + mode;
    c.setDatabaseName(uri);
    c.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=3000"));
    if (!c.open())
        return openFailed(c.lastError());
    QSqlQuery q(c);
    sqlite3* h = handle();
    // Registered for UTF-8 and aligned UTF-16; if either fails the connection is closed, so open()
    // never leaves it half set up.
    if (!h ||
        sqlite3_create_collation_v2(h, kNameCollation, SQLITE_UTF8, nullptr, compareUtf8Names, nullptr) !=
            SQLITE_OK ||
        sqlite3_create_collation_v2(h, kNameCollation, SQLITE_UTF16_ALIGNED, nullptr, compareUtf16Names, nullptr) !=
            SQLITE_OK) {
        // The query is reset before close() so none of its statements stays on the connection
        // being closed.
        q = QSqlQuery();
        c.close();
        g_openError = SQLITE_ERROR;
        g_openErrorText = QStringLiteral("The name order cannot be set up on the database connection");
        return false;
    }
    if (!q.exec(QStringLiteral("PRAGMA foreign_keys = ON")) ||
        !q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")) || !q.next()) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        c.close();
        return openFailed(e);
    }
    // State is recorded only after all checks passed; a failed open keeps the previous path for
    // reopen().
    g_path = fi.absoluteFilePath();
    g_readOnly = readOnly;
    g_depth = 0;
    return true;
}

int lastOpenError()
{
    return g_openError;
}

QString lastOpenErrorText()
{
    return g_openErrorText;
}

bool isReadOnly()
{
    sqlite3* h = isOpen() ? handle() : nullptr;
    // sqlite3_db_readonly answers 1 for read-only, 0 for writable and -1 when no such database is
    // attached, so only 1 counts.
    return h && sqlite3_db_readonly(h, "main") == 1;
}

QString writeFailureReason(const AppError& e)
{
    // The driver's failures without an engine code keep the engine's words.
    switch (e.number() == err::DatabaseFailure ? SQLITE_ERROR : e.number() & 0xff) {
    case SQLITE_READONLY:
        return QStringLiteral("the database file is read-only");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("another program holds a lock on the database file");
    case SQLITE_FULL:
        return QStringLiteral("the disk is full");
    case SQLITE_IOERR:
        return QStringLiteral("the disk could not be written");
    case SQLITE_CANTOPEN:
        return QStringLiteral("the database file could not be opened for writing");
    default:
        return QStringLiteral("the database refused it (") + e.description() + QLatin1Char(')');
    }
}

void reopen()
{
    // The path is copied because open() assigns g_path, which a reference argument would alias.
    const QString p = g_path;
    if (!open(p, g_readOnly))
        raise(err::DatabaseFailure, QStringLiteral("The database file could not be opened again."));
}

void close()
{
    sqlmeta::connectionClosing(); // kept statements would hold the file open
    if (QSqlDatabase::contains(kConnectionName)) {
        QSqlDatabase c = QSqlDatabase::database(kConnectionName, false);
        if (c.isOpen())
            c.close();
    }
    // A closed connection ends any transaction, so the nesting depth starts over.
    g_depth = 0;
}

bool useWriteAheadLog()
{
    QSqlQuery q(connection());
    if (!q.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !q.next() ||
        q.value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        return false;
    return q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
}

bool isOpen()
{
    return QSqlDatabase::contains(kConnectionName) && connection().isOpen();
}

QString path()
{
    return g_path;
}

sqlite3* handle()
{
    QVariant v = connection().driver()->handle();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.data());
    return nullptr;
}

QString NameOrder(const QStringList& columns)
{
    QStringList terms;
    for (const QString& c : columns)
        terms << c + QStringLiteral(" COLLATE ") + QLatin1String(kNameCollation);
    return terms.join(QStringLiteral(", "));
}

AppError toAppError(const QSqlError& e)
{
    QString text = e.databaseText();
    if (text.isEmpty())
        text = e.driverText();
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    return AppError(errorNumber(e), text);
}

QSqlQuery exec(const QString& sql, const QVariantList& params)
{
    if (!isOpen())
        raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw toAppError(q.lastError());
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw toAppError(q.lastError());
    return q;
}

QVariant scalar(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    if (q.next())
        return q.value(0);
    return {};
}

int execute(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = exec(sql, params);
    return q.numRowsAffected();
}

bool probe(const QString& sql)
{
    if (!isOpen())
        return false;
    QSqlQuery q(connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql) || !q.exec())
        return false;
    q.next();
    return true;
}

Transaction::Transaction(Begin begin)
{
    // Example: with no unit open the depth is 0, so this unit is level 1 and issues BEGIN; a unit
    // made inside it is level 2 and issues SAVEPOINT sp2.
    m_level = g_depth + 1;
    if (m_level == 1)
        exec(begin == Begin::Immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT sp%1").arg(m_level));
    // The depth rises only after the statement succeeded: a failed BEGIN throws from the
    // constructor and leaves the depth as it was.
    g_depth = m_level;
}

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            rollback();
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        return;
    if (m_level == 1)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE sp%1").arg(m_level));
    // If COMMIT throws, m_done stays false and the destructor rolls the unit back.
    m_done = true;
    g_depth = m_level - 1;
}

void Transaction::rollback()
{
    if (m_done)
        return;
    // Marked done and the depth lowered before any statement, so a failing ROLLBACK is not tried
    // again by the destructor; a closed connection has nothing left to roll back.
    m_done = true;
    g_depth = m_level - 1;
    if (!isOpen())
        return;
    if (m_level == 1) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        // ROLLBACK TO leaves the savepoint in place, so RELEASE then removes it.
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_level));
        exec(QStringLiteral("RELEASE sp%1").arg(m_level));
    }
}

int transactionDepth()
{
    return g_depth;
}

QString dateToText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString dateTimeToText(const QDateTime& dt)
{
    if (!dt.isValid())
        return {};
    // A midnight time is stored as the date alone, the same text dateToText gives for that day.
    if (dt.time() == QTime(0, 0))
        return dateToText(dt.date());
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime textToDateTime(const QString& text)
{
    const QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt;
    // A date-only text must be exactly ten characters; anything longer falls through to ISO
    // parsing, such as the T-separated form.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid() && t.size() == 10)
        return QDateTime(d, QTime(0, 0));
    dt = QDateTime::fromString(t, Qt::ISODate);
    return dt;
}

} // namespace vl::db
