#pragma once
// The one database connection of the process (gConnection) and the few
// statement helpers that everything above the recordset layer may use.
// Values always enter SQL as bound parameters.
#include "platform/apperror.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

struct sqlite3;

namespace vl::db {

// The shared connection. Invalid until open() succeeded once.
QSqlDatabase connection();

// Opens the existing file at path: never creates one (URI mode=rw), sets a
// busy timeout, turns foreign keys on and reads the catalogue once to prove
// the file is a database. Answers false on any failure, with the connection
// left closed. readOnly opens it for reading alone (URI mode=ro): nothing is
// written and no file is made beside it.
bool open(const QString& path, bool readOnly = false);
// Why the last open() answered false: the engine's result code (26 for a
// file that is not a database, 11 for a damaged one, 5 for a locked one; 0
// when the file was missing or the last open succeeded) and its text.
int lastOpenError();
QString lastOpenErrorText();
// Turns the open file to a write-ahead log with a full sync: each commit
// is on disk when it returns, at one sync instead of the three a rollback
// journal needs. It changes the file's header, so it is for a file already
// known to be ours. Answers false, the file staying as it was, when the
// engine cannot switch (another program holds a lock): the rollback journal
// is as safe, only slower.
bool useWriteAheadLog();
// True when the open file can only be read: the engine opened it for reading
// alone (the file is write-protected) or was asked to.
bool isReadOnly();
// Closes and opens the same file again, in the same mode. Throws AppError
// when it fails.
void reopen();
void close();
bool isOpen();
QString path();

// The engine's own handle, for the metadata the driver does not report.
sqlite3* handle();

// The collation the connection compares names with, as CompareNames does;
// every open registers it. Only statements name it (ORDER BY LastName
// COLLATE NAMEORDER): the stored schema and views never do, so the file
// opens in any other tool as it is.
inline constexpr char kNameCollation[] = "NAMEORDER";
// "LastName COLLATE NAMEORDER, FirstName COLLATE NAMEORDER" for the columns.
QString NameOrder(const QStringList& columns);

// Turns a driver error into an AppError: the engine's number and text, never
// the statement or its values.
AppError toAppError(const QSqlError& error);

// Why the engine refused a write, in words for the user: a read-only file,
// a lock held by another program, a full disk, a disk that fails; else the
// engine's own text. For an error that came from the engine only: the
// program's own error numbers mean other things.
QString writeFailureReason(const AppError& engineError);

// Runs one statement with bound values; throws AppError on failure.
QSqlQuery exec(const QString& sql, const QVariantList& params = {});
// The first column of the first row, or an invalid QVariant when no row.
QVariant scalar(const QString& sql, const QVariantList& params = {});
// Runs a statement and answers the number of rows it changed.
int execute(const QString& sql, const QVariantList& params = {});
// True when the query can be prepared and run (a schema probe). Never throws.
bool probe(const QString& sql);

// One unit of work: BEGIN at construction (a SAVEPOINT when nested), COMMIT on
// commit(), ROLLBACK when destroyed without commit(). Immediate takes the
// write lock at the start (BEGIN IMMEDIATE) and so waits for it through the
// busy timeout; a deferred unit that reads first fails at once on a lock
// when it comes to write.
class Transaction {
public:
    enum class Begin { Deferred, Immediate };
    explicit Transaction(Begin begin = Begin::Deferred);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    int m_level = 0;
    bool m_done = false;
};
int transactionDepth();

// The stored text forms. Dates are ISO text so that ordering and comparison
// work in SQL.
QString dateToText(const QDate& d);          // yyyy-MM-dd
QString dateTimeToText(const QDateTime& dt); // yyyy-MM-dd HH:mm:ss (date only when midnight)
// Reads a stored date or date-time text; invalid when it is neither.
QDateTime textToDateTime(const QString& text);

} // namespace vl::db
