#pragma once
// Small helpers over the engine's own API for the recordset layer: statement
// handles, binding, column metadata and the declared-type mapping.
#include "platform/apperror.h"
#include "platform/recordset.h"

#include <QByteArray>
#include <QHash>
#include <functional>
#include <QString>
#include <QVariant>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;

namespace vl::sqlmeta {

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3* db, const QString& sql); // throws AppError
    ~Statement();
    Statement(Statement&& o) noexcept;
    Statement& operator=(Statement&& o) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Answers false (never throws) when the text does not prepare.
    static bool tryPrepare(sqlite3* db, const QString& sql, Statement& out);

    sqlite3_stmt* get() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }
    void bindAll(const QVariantList& params);
    // True while a row is there; false at the end; throws on failure.
    bool step();
    void reset();
    void finalize();
    // Gives up ownership of the handle.
    sqlite3_stmt* release()
    {
        sqlite3_stmt* s = m_stmt;
        m_stmt = nullptr;
        return s;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// Binds the values to ?1..?n; throws on a count that does not match.
void bindValues(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params);

// Prepared statements kept for repeated writes of one recordset. Every cache
// is emptied by connectionClosing(), which the connection calls before it
// closes, so no kept statement holds a closing connection open.
class StatementCache {
public:
    StatementCache();
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    // A reset statement for the key, prepared from sql() on first use;
    // throws AppError.
    sqlite3_stmt* get(sqlite3* db, const QByteArray& key, const std::function<QString()>& sql);
    void clear();

private:
    sqlite3* m_db = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_stmts;
};
// Called by the connection before it closes: empties every statement cache
// and forgets the handle.
void connectionClosing();
// Runs a cached statement to its end: binds, steps, resets; throws on failure.
void runCached(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params);

// The engine's last error on the handle, as an AppError.
AppError lastError(sqlite3* db);
// The shared connection's handle (kept until connectionClosing()); throws
// ObjectClosed when there is none.
sqlite3* requireHandle();

// Maps a declared column type ("TEXT(50)", "SMALLINT", "DATETIME") to the
// data-access type and its defined size.
DataType typeFromDeclared(const QString& declared, int* definedSize, bool* isLong);
int defaultSize(DataType t);

QString quoteIdentifier(const QString& name);

} // namespace vl::sqlmeta
