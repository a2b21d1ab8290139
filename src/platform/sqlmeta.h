#pragma once
// Small helpers over the engine's own API for the recordset layer: statement
// handles, binding, column metadata and the declared-type mapping.
#include "platform/apperror.h"
#include "platform/recordset.h"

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

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

// The engine's last error on the handle, as an AppError.
AppError lastError(sqlite3* db);
// The shared connection's handle; throws ObjectClosed when there is none.
sqlite3* requireHandle();

// Maps a declared column type ("TEXT(50)", "SMALLINT", "DATETIME") to the
// data-access type and its defined size.
DataType typeFromDeclared(const QString& declared, int* definedSize, bool* isLong);
int defaultSize(DataType t);

QString quoteIdentifier(const QString& name);

} // namespace vl::sqlmeta
