/*
 * Wraps the engine's C API for the recordset layer: a move-only owner of one prepared statement,
 * per-recordset caches of prepared statements, value binding by QVariant type, and the mapping
 * from declared column types to data-access types and sizes. Every cache enters itself in one
 * global set, so connectionClosing() can finalize all kept statements and forget the remembered
 * handle before the connection closes. requireHandle() remembers the connection's handle after its
 * first success, and connectionClosing() is what makes it ask again. Failures reach callers as
 * AppError, built by lastError() from the handle's last code and message.
 */
#include "platform/sqlmeta.h"

#include "platform/connection.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <sqlite3.h>

namespace vl::sqlmeta {
namespace {
sqlite3* g_handle = nullptr; // the open connection's handle, once asked for
}

// A null handle means there is no connection and is reported as ObjectClosed. Codes that signal
// success or a row are not failures, so they become DatabaseFailure, keeping the returned code a
// failure; an empty engine message gets a generic text.
AppError lastError(sqlite3* db)
{
    if (!db)
        return AppError(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    int code = sqlite3_errcode(db);
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE)
        code = err::DatabaseFailure;
    QString text = QString::fromUtf8(sqlite3_errmsg(db));
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    return AppError(code, text);
}

sqlite3* requireHandle()
{
    if (g_handle)
        return g_handle;
    sqlite3* h = db::isOpen() ? db::handle() : nullptr;
    // A null result is stored as well, so the next call asks the connection again rather than
    // giving up for good.
    g_handle = h;
    if (!h)
        raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    return h;
}

// Throws the engine's error when preparing fails, finalizing any partial handle first. Text that
// is empty or only comments prepares without error but yields no handle, which the later check
// rejects.
Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray text = sql.toUtf8();
    // With no tail pointer asked for, only the first statement in the text is compiled and
    // anything after it is ignored.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        // Read before finalizing, so the message reported is the one from the failed prepare.
        AppError e = lastError(db);
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw e;
    }
    if (!m_stmt)
        raise(err::DatabaseFailure, QStringLiteral("The command text holds no statement."));
}

// Finalizes whatever out held first, so on any failure out is left empty; text that holds no
// statement counts as a failure too.
bool Statement::tryPrepare(sqlite3* db, const QString& sql, Statement& out)
{
    out.finalize();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK || !s) {
        sqlite3_finalize(s);
        return false;
    }
    out.m_db = db;
    out.m_stmt = s;
    return true;
}

Statement::~Statement()
{
    finalize();
}

// The source keeps its connection pointer but loses the statement, so its destructor finalizes
// nothing.
Statement::Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt)
{
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        finalize();
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        o.m_stmt = nullptr;
    }
    return *this;
}

void Statement::finalize()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

// Only rewinds the statement; values bound to it stay bound.
void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

void Statement::bindAll(const QVariantList& params)
{
    bindValues(m_db, m_stmt, params);
}

namespace {
// Built on first use; it holds every live cache so connectionClosing() can reach them all.
QSet<StatementCache*>& caches()
{
    static QSet<StatementCache*> all;
    return all;
}
} // namespace

StatementCache::StatementCache()
{
    caches().insert(this);
}

StatementCache::~StatementCache()
{
    clear();
    caches().remove(this);
}

// Forgetting m_db as well means the next get() takes any handle as a new connection.
void StatementCache::clear()
{
    for (sqlite3_stmt* s : std::as_const(m_stmts))
        sqlite3_finalize(s);
    m_stmts.clear();
    m_db = nullptr;
}

// A cache serves one connection at a time: a different handle empties it first. A hit returns the
// kept statement as it is, and sql() is called only on a miss. At 16 kept statements the whole
// cache is emptied before the new one goes in, so it never holds more than 16.
sqlite3_stmt* StatementCache::get(sqlite3* db, const QByteArray& key, const std::function<QString()>& sql)
{
    if (db != m_db) {
        clear();
        m_db = db;
    }
    if (sqlite3_stmt* s = m_stmts.value(key))
        return s;
    if (m_stmts.size() >= 16) {
        clear();
        // clear() forgot the handle, so it is set again for the statement about to be added.
        m_db = db;
    }
    // If preparing throws, nothing is inserted; the Statement owns the handle until release()
    // hands it over to the cache.
    Statement st(db, sql());
    sqlite3_stmt* s = st.release();
    m_stmts.insert(key, s);
    return s;
}

void connectionClosing()
{
    // Forgotten so requireHandle() asks the connection afresh once it is open again.
    g_handle = nullptr;
    for (StatementCache* c : std::as_const(caches()))
        c->clear();
}

// Bindings are cleared on every path so values from one run never carry into the next, and the
// statement is reset whether the step succeeded or failed, so the cache can hand it out again.
// Only one step is taken: a statement that returns rows is not stepped past its first row.
void runCached(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params)
{
    try {
        bindValues(db, stmt, params);
    } catch (...) {
        sqlite3_clear_bindings(stmt);
        throw;
    }
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        // Read before the reset, so the error reported is the step's.
        AppError e = lastError(db);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        throw e;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
}

// The list must match the placeholder count exactly; values bind in list order to positions 1..n,
// and a null or invalid variant binds SQL NULL.
void bindValues(sqlite3* db, sqlite3_stmt* m_stmt, const QVariantList& params)
{
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != expected)
        raise(err::InvalidProcedureCall,
              QStringLiteral("The command expects %1 parameter value(s) but %2 were given.").arg(expected).arg(params.size()));
    int i = 1;
    for (const QVariant& v : params) {
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_stmt, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(m_stmt, i, v.toLongLong());
                break;
            case QMetaType::ULongLong:
            case QMetaType::ULong:
                // Values above the signed 64-bit maximum come out negative after the cast, e.g.
                // 2^64-1 binds as -1.
                rc = sqlite3_bind_int64(m_stmt, i, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine copy the bytes, which is needed because b is
                // gone at the end of this case.
                rc = sqlite3_bind_blob(m_stmt, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate: {
                // Dates and timestamps are bound as text, in the form given by db::dateToText and
                // db::dateTimeToText.
                const QByteArray t = db::dateToText(v.toDate()).toUtf8();
                rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QByteArray t = db::dateTimeToText(v.toDateTime()).toUtf8();
                rc = sqlite3_bind_text(m_stmt, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            // Any other type binds as its QString text in UTF-16; the length is given in bytes,
            // two per code unit.
            default: {
                const QString s = v.toString();
                rc = sqlite3_bind_text16(m_stmt, i, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
                break;
            }
            }
        }
        // Stops at the first bind that fails; the positions before it stay bound.
        if (rc != SQLITE_OK)
            throw lastError(db);
        ++i;
    }
}

// Resets the statement before throwing so it can be stepped again; its bindings are kept.
bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    AppError e = lastError(m_db);
    sqlite3_reset(m_stmt);
    throw e;
}

// Byte sizes per type; types without a fixed size, such as variable text and binary, get 0.
int defaultSize(DataType t)
{
    switch (t) {
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
        return 1;
    case DataType::SmallInt:
    case DataType::Boolean:
        return 2;
    case DataType::Integer:
    case DataType::Single:
        return 4;
    case DataType::Double:
    case DataType::Currency:
    case DataType::Date:
    case DataType::BigInt:
    case DataType::DBTimeStamp:
        return 8;
    case DataType::DBDate:
        return 6;
    case DataType::DBTime:
        return 6;
    case DataType::Guid:
        return 16;
    case DataType::Decimal:
    case DataType::Numeric:
        return 19;
    default:
        return 0;
    }
}

DataType typeFromDeclared(const QString& declared, int* definedSize, bool* isLong)
{
    // The pattern takes the leading words as the base name and an optional first number in
    // parentheses as the size, dropping any scale after a comma. E.g. "varchar( 50 )" gives
    // VARCHAR and 50, so VarWChar of size 50; "TEXT" gives LongVarWChar with isLong set;
    // "DECIMAL(10,2)" gives Numeric with its default size 19.
    static const QRegularExpression re(QStringLiteral("^\\s*([A-Za-z_ ]*[A-Za-z_])\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*\\d+\\s*)?\\))?"));
    const QRegularExpressionMatch m = re.match(declared);
    // simplified() collapses inner runs of spaces, so "UNSIGNED  BIG INT" still matches its listed
    // name.
    const QString base = m.hasMatch() ? m.captured(1).simplified().toUpper() : QString();
    const int n = m.hasMatch() && !m.captured(2).isEmpty() ? m.captured(2).toInt() : -1;
    bool longText = false;
    DataType t;
    // A column declared with no type at all is read as variable text of size 0.
    if (base.isEmpty()) {
        t = DataType::VarWChar;
    } else if (base == u"TEXT" || base == u"VARCHAR" || base == u"NVARCHAR" || base == u"CHAR" || base == u"NCHAR" ||
               base == u"CHARACTER" || base == u"STRING" || base == u"CHARACTER VARYING" || base == u"VARYING CHARACTER" ||
               base == u"NATIVE CHARACTER" || base == u"ALPHANUMERIC") {
        // A text name with a size is bounded text; without one it is long text.
        if (n > 0) {
            t = DataType::VarWChar;
        } else {
            t = DataType::LongVarWChar;
            longText = true;
        }
    } else if (base == u"MEMO" || base == u"LONGTEXT" || base == u"CLOB" || base == u"NOTE" || base == u"NTEXT" ||
               base == u"LONGCHAR") {
        t = DataType::LongVarWChar;
        longText = true;
    } else if (base == u"INTEGER" || base == u"INT" || base == u"LONG" || base == u"INT4" || base == u"COUNTER" ||
               base == u"AUTOINCREMENT" || base == u"MEDIUMINT" || base == u"INTEGER4") {
        t = DataType::Integer;
    } else if (base == u"SMALLINT" || base == u"SHORT" || base == u"INT2" || base == u"INTEGER2") {
        t = DataType::SmallInt;
    } else if (base == u"TINYINT" || base == u"BYTE" || base == u"INTEGER1" || base == u"UNSIGNED TINYINT") {
        t = DataType::UnsignedTinyInt;
    } else if (base == u"BIGINT" || base == u"INT8" || base == u"UNSIGNED BIG INT") {
        t = DataType::BigInt;
    } else if (base == u"DOUBLE" || base == u"DOUBLE PRECISION" || base == u"FLOAT" || base == u"FLOAT8" || base == u"NUMBER") {
        t = DataType::Double;
    } else if (base == u"REAL" || base == u"SINGLE" || base == u"FLOAT4") {
        t = DataType::Single;
    } else if (base == u"CURRENCY" || base == u"MONEY") {
        t = DataType::Currency;
    } else if (base == u"DECIMAL" || base == u"NUMERIC" || base == u"DEC") {
        t = DataType::Numeric;
    } else if (base == u"BOOLEAN" || base == u"BIT" || base == u"BOOL" || base == u"YESNO" || base == u"LOGICAL") {
        t = DataType::Boolean;
    } else if (base == u"DATETIME" || base == u"DATE" || base == u"TIME" || base == u"TIMESTAMP" || base == u"SMALLDATETIME") {
        t = DataType::Date;
    } else if (base == u"GUID" || base == u"UNIQUEIDENTIFIER") {
        t = DataType::Guid;
    } else if (base == u"BINARY" || base == u"VARBINARY") {
        t = DataType::Binary;
    } else if (base == u"BLOB" || base == u"LONGBINARY" || base == u"IMAGE" || base == u"OLEOBJECT" || base == u"GENERAL") {
        t = DataType::LongVarBinary;
        longText = true;
    } else if (base.contains(u"INT")) {
        t = DataType::Integer; // the engine's own affinity rule
    } else if (base.contains(u"CHAR") || base.contains(u"CLOB") || base.contains(u"TEXT")) {
        t = n > 0 ? DataType::VarWChar : DataType::LongVarWChar;
        longText = n <= 0;
    } else if (base.contains(u"REAL") || base.contains(u"FLOA") || base.contains(u"DOUB")) {
        t = DataType::Double;
    } else {
        // Anything else is read as variable text.
        t = DataType::VarWChar;
    }
    int size = defaultSize(t);
    // Only variable text and fixed binary take the declared size; the rest keep their defaults, so
    // "INTEGER(11)" still reports 4.
    if (t == DataType::VarWChar || t == DataType::Binary)
        size = n > 0 ? n : 0;
    if (definedSize)
        *definedSize = size;
    if (isLong)
        *isLong = longText;
    return t;
}

// Doubles each embedded double quote and wraps the name, e.g. a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

} // namespace vl::sqlmeta
