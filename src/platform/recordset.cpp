#include "platform/recordset.h"

#include "platform/connection.h"
#include "platform/sqlmeta.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QTime>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace vl {

bool isNumericType(DataType t)
{
    switch (t) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
    case DataType::Numeric:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataType t)
{
    return t == DataType::Date || t == DataType::DBDate || t == DataType::DBTime || t == DataType::DBTimeStamp;
}

bool isTextType(DataType t)
{
    return t == DataType::VarWChar || t == DataType::LongVarWChar;
}

namespace {

constexpr int kNotUpdatable = 3027;
constexpr int kNotAllowed = 3219;

[[noreturn]] void noCurrentRecord()
{
    raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted. "
                                               "Requested operation requires a current record."));
}

[[noreturn]] void closedError()
{
    raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
}

[[noreturn]] void typeMismatch()
{
    raise(err::TypeMismatch, QStringLiteral("Data type mismatch."));
}

[[noreturn]] void overflowError()
{
    raise(err::Overflow, QStringLiteral("Numeric value out of range."));
}

// How a column's stored values are read and written.
enum class Kind { Text, Int, Real, Bool, Date, Blob, Any };

Kind kindOf(DataType t)
{
    if (isTextType(t) || t == DataType::Guid)
        return Kind::Text;
    switch (t) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
        return Kind::Int;
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
    case DataType::Numeric:
        return Kind::Real;
    case DataType::Boolean:
        return Kind::Bool;
    case DataType::Binary:
    case DataType::LongVarBinary:
        return Kind::Blob;
    case DataType::Empty:
        return Kind::Any;
    default:
        return isDateType(t) ? Kind::Date : Kind::Any;
    }
}

int twoDigits(const QChar* p)
{
    if (!p[0].isDigit() || !p[1].isDigit())
        return -1;
    return (p[0].unicode() - '0') * 10 + (p[1].unicode() - '0');
}

// A held date is the stored clock reading: date and time exactly as written,
// tied to no time zone. Qt::UTC is only the form that asks no zone for an
// offset (the local form would look the zone up for every value, and would
// move a reading that the local clock skips). Only the fields are ever read:
// shown, compared, written back.
QDateTime clockReading(const QDate& d, const QTime& t)
{
    return QDateTime(d, t, Qt::UTC);
}

QDateTime clockReading(const QDateTime& dt)
{
    if (!dt.isValid() || dt.timeSpec() == Qt::UTC)
        return dt;
    return clockReading(dt.date(), dt.time());
}

// The stored ISO forms, read without the general parser.
QDateTime parseStoredDate(const QString& s)
{
    const QChar* p = s.constData();
    if ((s.size() == 10 || s.size() == 19) && p[4] == u'-' && p[7] == u'-') {
        const int c = twoDigits(p), y = twoDigits(p + 2), mo = twoDigits(p + 5), d = twoDigits(p + 8);
        if (c >= 0 && y >= 0 && mo >= 0 && d >= 0) {
            const QDate date(c * 100 + y, mo, d);
            if (s.size() == 10 && date.isValid())
                return clockReading(date, QTime(0, 0));
            if (date.isValid() && p[10] == u' ' && p[13] == u':' && p[16] == u':') {
                const QTime t(twoDigits(p + 11), twoDigits(p + 14), twoDigits(p + 17));
                if (t.isValid())
                    return clockReading(date, t);
            }
        }
    }
    return clockReading(db::textToDateTime(s));
}

// Dates typed or written in the program's own forms.
QDateTime parseDateText(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    QDateTime dt = parseStoredDate(s);
    if (dt.isValid())
        return dt;
    const QLocale c = QLocale::c();
    static const char* const formats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
                                          "M/d/yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"};
    for (const char* f : formats) {
        dt = c.toDateTime(s, QString::fromLatin1(f));
        if (dt.isValid())
            return clockReading(dt);
    }
    const QDate d = c.toDate(s, QStringLiteral("M/d/yyyy"));
    if (d.isValid())
        return clockReading(d, QTime(0, 0));
    return {};
}

bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isWholeVariant(const QVariant& v)
{
    return isNumberVariant(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// A number from a value; false when it is not one.
bool numberOf(const QVariant& v, double* real, qint64* whole, bool* isWhole)
{
    if (v.typeId() == QMetaType::Bool) {
        *isWhole = true;
        *whole = v.toBool() ? 1 : 0;
        *real = double(*whole);
        return true;
    }
    if (isWholeVariant(v)) {
        *isWhole = true;
        *whole = v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong ? qint64(v.toULongLong()) : v.toLongLong();
        *real = double(*whole);
        return true;
    }
    if (isNumberVariant(v)) {
        *isWhole = false;
        *real = v.toDouble();
        return std::isfinite(*real);
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qint64 w = s.toLongLong(&ok);
        if (ok) {
            *isWhole = true;
            *whole = w;
            *real = double(w);
            return true;
        }
        const double r = QLocale::c().toDouble(s, &ok);
        if (ok && std::isfinite(r)) {
            *isWhole = false;
            *real = r;
            return true;
        }
    }
    return false;
}

// The form a value is held in memory for a field of this type; throws what
// the database would refuse.
QVariant convertForField(const FieldInfo& f, const QVariant& in)
{
    if (!in.isValid() || in.isNull())
        return {};
    switch (kindOf(f.type)) {
    case Kind::Int: {
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        if (!whole) {
            r = std::nearbyint(r); // half to even, as the engine converts
            if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18)
                overflowError();
            w = qint64(r);
        }
        qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        switch (f.type) {
        case DataType::SmallInt:
            lo = -32768, hi = 32767;
            break;
        case DataType::Integer:
            lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
            break;
        case DataType::TinyInt:
            lo = -128, hi = 127;
            break;
        case DataType::UnsignedTinyInt:
            lo = 0, hi = 255;
            break;
        default:
            break;
        }
        if (w < lo || w > hi)
            overflowError();
        return QVariant(qlonglong(w));
    }
    case Kind::Real: {
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        if (f.type == DataType::Single && std::fabs(r) > double(FLT_MAX))
            overflowError();
        if (f.type == DataType::Currency) {
            if (std::fabs(r) > 922337203685477.5807)
                overflowError();
            r = std::nearbyint(r * 10000.0) / 10000.0;
        }
        return QVariant(r);
    }
    case Kind::Bool: {
        if (in.typeId() == QMetaType::Bool)
            return QVariant(in.toBool());
        if (in.typeId() == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            if (s.compare(u"True", Qt::CaseInsensitive) == 0 || s.compare(u"Yes", Qt::CaseInsensitive) == 0 ||
                s.compare(u"On", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(u"False", Qt::CaseInsensitive) == 0 || s.compare(u"No", Qt::CaseInsensitive) == 0 ||
                s.compare(u"Off", Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        return QVariant(whole ? w != 0 : r != 0.0);
    }
    case Kind::Date: {
        QDateTime dt;
        if (in.typeId() == QMetaType::QDate)
            dt = clockReading(in.toDate(), QTime(0, 0));
        else if (in.typeId() == QMetaType::QDateTime)
            dt = clockReading(in.toDateTime());
        else if (in.typeId() == QMetaType::QString)
            dt = parseDateText(in.toString());
        if (!dt.isValid())
            typeMismatch();
        return QVariant(dt);
    }
    case Kind::Text: {
        QString s;
        if (in.typeId() == QMetaType::QString)
            s = in.toString();
        else if (in.typeId() == QMetaType::QByteArray)
            s = QString::fromUtf8(in.toByteArray());
        else
            s = DefaultText(in);
        // A key column holds 16 bytes, written as the 38-character braced text.
        const int limit = f.type == DataType::Guid ? 38 : f.definedSize;
        if (limit > 0 && s.size() > limit)
            raise(err::FieldTooLong, QStringLiteral("The field is too small to accept the amount of data you attempted "
                                                    "to add. Try inserting or pasting less data."));
        return QVariant(s);
    }
    case Kind::Blob:
        if (in.typeId() == QMetaType::QByteArray)
            return in;
        return QVariant(in.toString().toUtf8());
    case Kind::Any:
        break;
    }
    return in;
}

// The value bound for a held one.
QVariant bindForm(const QVariant& v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::QDateTime)
        return QVariant(db::dateTimeToText(v.toDateTime()));
    if (v.typeId() == QMetaType::QDate)
        return QVariant(db::dateToText(v.toDate()));
    return v;
}

QVariant readColumn(sqlite3_stmt* st, int col, Kind kind)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0);
        if (kind == Kind::Real)
            return QVariant(double(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0.0);
        return QVariant(v);
    }
    case SQLITE_TEXT: {
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, col));
        const int n = sqlite3_column_bytes16(st, col) / 2;
        QString s = QString::fromUtf16(p, n);
        if (kind == Kind::Date) {
            const QDateTime dt = parseStoredDate(s);
            if (dt.isValid())
                return QVariant(dt);
        } else if (kind == Kind::Bool) {
            if (s.compare(u"True", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(u"False", Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(s);
    }
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    }
}

QString foldApostrophes(QString s)
{
    s.replace(QChar(0x2019), QLatin1Char('\''));
    return s;
}

// ---- Reading the statement text: where the select list ends and which
// tables the FROM clause names under which qualifier.

struct Token {
    enum Type { Word, Quoted, Punct, Literal } type;
    QString text; // unquoted for Quoted
    int start;
    int depth;
};

QList<Token> tokenize(const QString& sql)
{
    QList<Token> out;
    int depth = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int e = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = e < 0 ? n : e + 2;
        } else if (c == u'\'') {
            const int s = i++;
            while (i < n) {
                if (sql[i] == u'\'') {
                    if (i + 1 < n && sql[i + 1] == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.append({Token::Literal, QString(), s, depth});
        } else if (c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const int s = i++;
            QString text;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                        text += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += sql[i++];
            }
            out.append({Token::Quoted, text, s, depth});
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'$') {
            const int s = i;
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$'))
                ++i;
            out.append({Token::Word, sql.mid(s, i - s), s, depth});
        } else {
            if (c == u'(')
                ++depth;
            out.append({Token::Punct, QString(c), i, depth});
            if (c == u')')
                --depth;
            ++i;
        }
    }
    return out;
}

bool isWord(const Token& t, const char* w)
{
    return t.type == Token::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}

bool isClauseWord(const Token& t)
{
    static const char* const words[] = {"WHERE", "GROUP", "ORDER", "HAVING", "LIMIT", "WINDOW", "UNION", "INTERSECT",
                                        "EXCEPT", "ON", "USING", "JOIN", "INNER", "LEFT", "RIGHT", "FULL", "OUTER",
                                        "CROSS", "NATURAL", "AS", "INDEXED", "NOT"};
    if (t.type != Token::Word)
        return false;
    for (const char* w : words)
        if (isWord(t, w))
            return true;
    return false;
}

struct SelectShape {
    int fromPos = -1;             // where the select list ends; -1 when the rows cannot carry a rowid
    QHash<QString, QString> qual; // lower-case table name -> qualifier that names it
};

SelectShape readShape(const QString& sql)
{
    SelectShape shape;
    const QList<Token> toks = tokenize(sql);
    int i = 0;
    if (i >= toks.size() || !isWord(toks[i], "SELECT") || toks[i].depth != 0)
        return shape;
    ++i;
    if (i < toks.size() && (isWord(toks[i], "DISTINCT")))
        return shape;
    int from = -1;
    for (; i < toks.size(); ++i) {
        if (toks[i].depth == 0 && isWord(toks[i], "FROM")) {
            from = i;
            break;
        }
    }
    if (from < 0)
        return shape;
    // Table references up to the end of the FROM clause.
    bool expectTable = true;
    for (i = from + 1; i < toks.size(); ++i) {
        const Token& t = toks[i];
        if (t.depth != 0)
            continue;
        if (isWord(t, "GROUP") || isWord(t, "UNION") || isWord(t, "INTERSECT") || isWord(t, "EXCEPT") ||
            isWord(t, "HAVING") || isWord(t, "WINDOW"))
            return SelectShape(); // aggregated or compound rows have no single base row
        if (isWord(t, "WHERE") || isWord(t, "ORDER") || isWord(t, "LIMIT"))
            break;
        if (isWord(t, "JOIN") || (t.type == Token::Punct && t.text == u",")) {
            expectTable = true;
            continue;
        }
        if (!expectTable || (t.type != Token::Word && t.type != Token::Quoted) || (t.type == Token::Word && isClauseWord(t)))
            continue;
        expectTable = false;
        QString table = t.text;
        int j = i + 1;
        if (j + 1 < toks.size() && toks[j].type == Token::Punct && toks[j].text == u"." &&
            (toks[j + 1].type == Token::Word || toks[j + 1].type == Token::Quoted)) {
            table = toks[j + 1].text; // schema-qualified
            j += 2;
        }
        QString qualifier = table;
        if (j < toks.size() && isWord(toks[j], "AS"))
            ++j;
        if (j < toks.size() && toks[j].depth == 0 &&
            ((toks[j].type == Token::Word && !isClauseWord(toks[j])) || toks[j].type == Token::Quoted))
            qualifier = toks[j].text;
        const QString key = table.toLower();
        if (!shape.qual.contains(key))
            shape.qual.insert(key, qualifier);
    }
    shape.fromPos = toks[from].start;
    return shape;
}

struct Row {
    std::vector<QVariant> values;
    std::vector<qint64> rowids; // one per base table; 0 when unknown
    Bookmark bookmark = 0;
    bool deleted = false;
};

struct BaseTable {
    QString name;
    int rowidColumn = -1; // the hidden column in the statement; -1 when the rows carry none
};

} // namespace

struct Recordset::Impl {
    bool open = false;
    bool disconnected = false;
    bool updatable = false;
    CursorType cursor = CursorType::Static;
    LockType lock = LockType::ReadOnly;
    QString sql;
    QVariantList params;

    QList<FieldInfo> fields;
    std::vector<Kind> kinds;
    std::vector<int> fieldTable; // index into tables, -1 for an expression
    QList<BaseTable> tables;
    QHash<QString, int> names; // case-folded name -> field

    std::vector<Row> rows;
    std::vector<int> view;
    int pos = -1;
    bool currentDeleted = false;
    Bookmark nextBookmark = 1;

    QList<FilterTerm> filterTerms;
    std::vector<int> filterFields;
    QList<SortKey> sortKeys;
    std::vector<int> sortFields;

    EditMode mode = EditMode::None;
    sqlmeta::StatementCache writes;
    std::vector<QVariant> pending;
    std::vector<char> changed;

    void requireOpen() const
    {
        if (!open)
            closedError();
    }
    int count() const { return int(view.size()); }
    bool atBof() const { return view.empty() || pos < 0; }
    bool atEof() const { return view.empty() || (pos >= count() && !currentDeleted); }
    Row* currentRow()
    {
        if (currentDeleted || pos < 0 || pos >= count())
            return nullptr;
        return &rows[size_t(view[size_t(pos)])];
    }
    const Row* currentRow() const { return const_cast<Impl*>(this)->currentRow(); }

    void buildNames()
    {
        names.clear();
        for (int i = 0; i < fields.size(); ++i) {
            const QString k = fields[i].name.toCaseFolded();
            if (!names.contains(k))
                names.insert(k, i);
        }
    }

    int indexOf(const QString& name) const
    {
        const auto it = names.constFind(name.toCaseFolded());
        if (it != names.constEnd())
            return it.value();
        const int dot = int(name.indexOf(u'.'));
        if (dot > 0) {
            const QString t = name.left(dot), c = name.mid(dot + 1);
            for (int i = 0; i < fields.size(); ++i)
                if (fields[i].baseTable.compare(t, Qt::CaseInsensitive) == 0 &&
                    fields[i].baseColumn.compare(c, Qt::CaseInsensitive) == 0)
                    return i;
        }
        return -1;
    }

    int require(const QString& name) const
    {
        const int i = indexOf(name);
        if (i < 0)
            raise(err::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        return i;
    }

    void requireIndex(int i) const
    {
        if (i < 0 || i >= fields.size())
            raise(err::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
    }

    void readAll(bool keepBookmarks);
    void describe(sqlite3* h, sqlite3_stmt* st, int visible);
    bool matches(const Row& r) const;
    bool termMatches(const Row& r, int field, const FilterTerm& t) const;
    void rebuildView();
    void flushEdit();
    void writeUpdate();
    void writeInsert();
};

// ---- Metadata

void Recordset::Impl::describe(sqlite3* h, sqlite3_stmt* st, int visible)
{
    fields.clear();
    kinds.clear();
    fieldTable.clear();
    for (int i = 0; i < visible; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        const char* tab = sqlite3_column_table_name(st, i);
        const char* col = sqlite3_column_origin_name(st, i);
        const char* decl = sqlite3_column_decltype(st, i);
        int table = -1;
        if (tab && col) {
            f.baseTable = QString::fromUtf8(tab);
            f.baseColumn = QString::fromUtf8(col);
            const char* schema = sqlite3_column_database_name(st, i);
            const char* declared = nullptr;
            const char* coll = nullptr;
            int notNull = 0, primaryKey = 0, autoInc = 0;
            if (sqlite3_table_column_metadata(h, schema, tab, col, &declared, &coll, &notNull, &primaryKey, &autoInc) ==
                SQLITE_OK) {
                if (!decl)
                    decl = declared;
                if (!notNull && !primaryKey)
                    f.attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
                if (primaryKey)
                    f.attributes |= fieldattr::Key;
            } else {
                f.attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
            }
            for (int t = 0; t < tables.size(); ++t)
                if (tables[t].name.compare(f.baseTable, Qt::CaseInsensitive) == 0)
                    table = t;
            if (table < 0) {
                tables.append({f.baseTable, -1});
                table = int(tables.size()) - 1;
            }
        } else {
            f.attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
        }
        bool isLong = false;
        if (decl) {
            f.type = sqlmeta::typeFromDeclared(QString::fromUtf8(decl), &f.definedSize, &isLong);
        } else {
            f.type = DataType::Empty; // settled from the values read
        }
        if (isLong)
            f.attributes |= fieldattr::Long;
        fields.append(f);
        kinds.push_back(kindOf(f.type));
        fieldTable.push_back(table);
    }
    // A name the query repeats comes back qualified by its table.
    QHash<QString, int> seen;
    for (const FieldInfo& f : fields)
        seen[f.name.toCaseFolded()] += 1;
    for (FieldInfo& f : fields)
        if (seen.value(f.name.toCaseFolded()) > 1 && !f.baseTable.isEmpty())
            f.name = f.baseTable + QLatin1Char('.') + f.baseColumn;
    buildNames();
}

void Recordset::Impl::readAll(bool keepBookmarks)
{
    sqlite3* h = sqlmeta::requireHandle();
    sqlmeta::Statement st(h, sql);
    const int visible = sqlite3_column_count(st.get());
    if (!keepBookmarks) {
        tables.clear();
        describe(h, st.get(), visible);
    }

    // The hidden rowid of each base table, when the rows can carry it.
    sqlmeta::Statement keyed;
    int hidden = 0;
    if (updatable && !tables.isEmpty()) {
        const SelectShape shape = readShape(sql);
        if (shape.fromPos > 0) {
            QString extra;
            for (int t = 0; t < tables.size(); ++t) {
                const QString q = shape.qual.value(tables[t].name.toLower(), tables[t].name);
                extra += QStringLiteral(", %1.rowid AS \"__vl_rowid%2\" ").arg(sqlmeta::quoteIdentifier(q)).arg(t);
            }
            QString rewritten = sql;
            rewritten.insert(shape.fromPos, extra);
            if (sqlmeta::Statement::tryPrepare(h, rewritten, keyed) &&
                sqlite3_column_count(keyed.get()) == visible + int(tables.size())) {
                bool ok = true;
                for (int t = 0; t < tables.size() && ok; ++t) {
                    const char* tab = sqlite3_column_table_name(keyed.get(), visible + t);
                    ok = tab && tables[t].name.compare(QString::fromUtf8(tab), Qt::CaseInsensitive) == 0;
                }
                if (ok) {
                    for (int t = 0; t < tables.size(); ++t)
                        tables[t].rowidColumn = visible + t;
                    hidden = int(tables.size());
                } else {
                    keyed.finalize();
                }
            } else {
                keyed.finalize();
            }
        }
    }
    if (keyed) {
        st = std::move(keyed);
    }
    st.bindAll(params);

    QHash<qint64, Bookmark> oldByKey;
    std::vector<Bookmark> oldByOrdinal;
    if (keepBookmarks) {
        for (const Row& r : rows) {
            if (r.deleted)
                continue;
            if (hidden > 0 && !r.rowids.empty() && r.rowids[0] != 0)
                oldByKey.insert(r.rowids[0], r.bookmark);
            oldByOrdinal.push_back(r.bookmark);
        }
    }
    std::vector<Row> fresh;
    const int nf = int(fields.size());
    while (st.step()) {
        Row r;
        r.values.reserve(size_t(nf));
        for (int c = 0; c < nf; ++c)
            r.values.push_back(readColumn(st.get(), c, kinds[size_t(c)]));
        if (hidden > 0) {
            r.rowids.resize(size_t(hidden));
            for (int t = 0; t < hidden; ++t)
                r.rowids[size_t(t)] = sqlite3_column_int64(st.get(), visible + t);
        }
        if (keepBookmarks) {
            Bookmark b = 0;
            if (hidden > 0)
                b = oldByKey.value(r.rowids[0], 0);
            else if (fresh.size() < oldByOrdinal.size())
                b = oldByOrdinal[fresh.size()];
            r.bookmark = b ? b : nextBookmark++;
        } else {
            r.bookmark = nextBookmark++;
        }
        fresh.push_back(std::move(r));
    }
    st.finalize();
    rows = std::move(fresh);

    if (!keepBookmarks) {
        // An expression takes its type from the values it gave.
        for (int c = 0; c < nf; ++c) {
            FieldInfo& f = fields[c];
            if (f.type != DataType::Empty)
                continue;
            f.type = DataType::VarWChar;
            for (const Row& r : rows) {
                const QVariant& v = r.values[size_t(c)];
                if (!v.isValid())
                    continue;
                if (v.typeId() == QMetaType::LongLong) {
                    const qint64 x = v.toLongLong();
                    f.type = x >= std::numeric_limits<qint32>::min() && x <= std::numeric_limits<qint32>::max()
                                 ? DataType::Integer
                                 : DataType::BigInt;
                } else if (v.typeId() == QMetaType::Double) {
                    f.type = DataType::Double;
                } else if (v.typeId() == QMetaType::QByteArray) {
                    f.type = DataType::LongVarBinary;
                }
                break;
            }
            f.definedSize = sqlmeta::defaultSize(f.type);
            kinds[size_t(c)] = Kind::Any;
        }
        for (int c = 0; c < nf; ++c) {
            FieldInfo& f = fields[c];
            if (kindOf(f.type) != Kind::Text && kindOf(f.type) != Kind::Blob)
                f.attributes |= fieldattr::Fixed;
            const int t = fieldTable[size_t(c)];
            if (updatable && t >= 0 && tables[t].rowidColumn >= 0)
                f.attributes |= fieldattr::Updatable;
        }
    }
}

// ---- Filter and sort

bool Recordset::Impl::termMatches(const Row& r, int field, const FilterTerm& t) const
{
    const QVariant& v = r.values[size_t(field)];
    switch (t.kind) {
    case FilterTerm::IsNull:
        return !v.isValid();
    case FilterTerm::NumberEquals: {
        if (!v.isValid())
            return false;
        double a = 0, b = 0;
        qint64 wa = 0, wb = 0;
        bool ia = false, ib = false;
        if (!numberOf(v, &a, &wa, &ia) || !numberOf(t.value, &b, &wb, &ib))
            return false;
        if (ia && ib)
            return wa == wb;
        return a == b;
    }
    case FilterTerm::DateEquals: {
        if (!v.isValid())
            return false;
        const QDate a = v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : parseDateText(v.toString()).date();
        QDate b;
        if (t.value.typeId() == QMetaType::QDate)
            b = t.value.toDate();
        else if (t.value.typeId() == QMetaType::QDateTime)
            b = t.value.toDateTime().date();
        else
            b = parseDateText(t.value.toString()).date();
        return a.isValid() && a == b;
    }
    case FilterTerm::TextPrefix:
    case FilterTerm::TextEquals: {
        if (!v.isValid())
            return false;
        QString s = v.typeId() == QMetaType::QString ? v.toString() : DefaultText(v);
        if (s.contains(QChar(0x2019)))
            s = foldApostrophes(s);
        const QString want = foldApostrophes(t.value.typeId() == QMetaType::QString ? t.value.toString() : DefaultText(t.value));
        if (t.kind == FilterTerm::TextPrefix)
            return s.startsWith(want, Qt::CaseInsensitive);
        return s.compare(want, Qt::CaseInsensitive) == 0;
    }
    }
    return false;
}

bool Recordset::Impl::matches(const Row& r) const
{
    for (int i = 0; i < filterTerms.size(); ++i)
        if (!termMatches(r, filterFields[size_t(i)], filterTerms[i]))
            return false;
    return true;
}

namespace {
int compareValues(const QVariant& a, const QVariant& b)
{
    const bool na = !a.isValid(), nb = !b.isValid();
    if (na || nb)
        return na == nb ? 0 : (na ? -1 : 1);
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
    if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) {
        const QDateTime x = clockReading(a.toDateTime()), y = clockReading(b.toDateTime());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    double x = 0, y = 0;
    qint64 wx = 0, wy = 0;
    bool ix = false, iy = false;
    if ((isNumberVariant(a) || a.typeId() == QMetaType::Bool) && (isNumberVariant(b) || b.typeId() == QMetaType::Bool) &&
        numberOf(a, &x, &wx, &ix) && numberOf(b, &y, &wy, &iy)) {
        if (ix && iy)
            return wx < wy ? -1 : (wy < wx ? 1 : 0);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return QString::compare(DefaultText(a), DefaultText(b), Qt::CaseInsensitive);
}
} // namespace

void Recordset::Impl::rebuildView()
{
    view.clear();
    view.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!rows[i].deleted && matches(rows[i]))
            view.push_back(int(i));
    if (!sortKeys.isEmpty()) {
        std::stable_sort(view.begin(), view.end(), [this](int x, int y) {
            const Row& a = rows[size_t(x)];
            const Row& b = rows[size_t(y)];
            for (int k = 0; k < sortKeys.size(); ++k) {
                const int f = sortFields[size_t(k)];
                int c = compareValues(a.values[size_t(f)], b.values[size_t(f)]);
                if (c != 0)
                    return sortKeys[k].ascending ? c < 0 : c > 0;
            }
            return false;
        });
    }
    currentDeleted = false;
}

// ---- Writing

void Recordset::Impl::flushEdit()
{
    if (mode == EditMode::None)
        return;
    if (disconnected) {
        if (mode == EditMode::Add) {
            Row r;
            r.values = pending;
            r.bookmark = nextBookmark++;
            rows.push_back(std::move(r));
            view.push_back(int(rows.size()) - 1);
            pos = count() - 1;
            currentDeleted = false;
        } else if (Row* r = currentRow()) {
            r->values = pending;
        }
    } else if (mode == EditMode::Add) {
        writeInsert();
    } else {
        writeUpdate();
    }
    mode = EditMode::None;
    pending.clear();
    changed.clear();
}

void Recordset::Impl::writeUpdate()
{
    Row* r = currentRow();
    if (!r)
        noCurrentRecord();
    sqlite3* h = sqlmeta::requireHandle();
    int statements = 0;
    for (int t = 0; t < tables.size(); ++t)
        for (int c = 0; c < fields.size(); ++c)
            if (changed[size_t(c)] && fieldTable[size_t(c)] == t) {
                ++statements;
                break;
            }
    // One statement is atomic by itself; more share a transaction.
    std::optional<db::Transaction> tx;
    if (statements > 1)
        tx.emplace();
    for (int t = 0; t < tables.size(); ++t) {
        QByteArray key;
        QVariantList values;
        for (int c = 0; c < fields.size(); ++c) {
            if (!changed[size_t(c)] || fieldTable[size_t(c)] != t)
                continue;
            key += char(c & 0x7f);
            key += char(c >> 7);
            values << bindForm(pending[size_t(c)]);
        }
        if (values.isEmpty())
            continue;
        // No base row (the missing side of an outer join): nothing to update.
        if (tables[t].rowidColumn < 0 || r->rowids.empty() || r->rowids[size_t(t)] == 0)
            raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
        values << QVariant(qlonglong(r->rowids[size_t(t)]));
        key.prepend(QByteArray::number(t) + 'U');
        sqlite3_stmt* st = writes.get(h, key, [&] {
            QStringList sets;
            for (int c = 0; c < fields.size(); ++c)
                if (changed[size_t(c)] && fieldTable[size_t(c)] == t)
                    sets << sqlmeta::quoteIdentifier(fields[c].baseColumn) + QStringLiteral(" = ?");
            return QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                .arg(sqlmeta::quoteIdentifier(tables[t].name), sets.join(QStringLiteral(", ")));
        });
        sqlmeta::runCached(h, st, values);
    }
    if (tx)
        tx->commit();
    r->values = pending;
}

void Recordset::Impl::writeInsert()
{
    sqlite3* h = sqlmeta::requireHandle();
    std::vector<qint64> rowids(size_t(tables.size()), 0);
    std::vector<QVariant> values = pending;
    db::Transaction tx;
    bool any = false;
    for (int t = 0; t < tables.size(); ++t) {
        QStringList cols;
        QVariantList binds;
        for (int c = 0; c < fields.size(); ++c) {
            if (!changed[size_t(c)] || fieldTable[size_t(c)] != t)
                continue;
            cols << sqlmeta::quoteIdentifier(fields[c].baseColumn);
            binds << bindForm(pending[size_t(c)]);
        }
        if (cols.isEmpty() && tables.size() > 1)
            continue;
        if (tables[t].rowidColumn < 0)
            raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
        QString sql;
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(sqlmeta::quoteIdentifier(tables[t].name));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(sqlmeta::quoteIdentifier(tables[t].name), cols.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        }
        sqlmeta::Statement st(h, sql);
        st.bindAll(binds);
        st.step();
        st.finalize();
        rowids[size_t(t)] = sqlite3_last_insert_rowid(h);
        any = true;

        // Read the row back: defaults and made keys.
        QStringList readCols;
        std::vector<int> readFields;
        for (int c = 0; c < fields.size(); ++c) {
            if (fieldTable[size_t(c)] != t)
                continue;
            readCols << sqlmeta::quoteIdentifier(fields[c].baseColumn);
            readFields.push_back(c);
        }
        if (!readCols.isEmpty()) {
            sqlmeta::Statement back(h, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                           .arg(readCols.join(QStringLiteral(", ")), sqlmeta::quoteIdentifier(tables[t].name)));
            back.bindAll({QVariant(qlonglong(rowids[size_t(t)]))});
            if (back.step()) {
                for (size_t k = 0; k < readFields.size(); ++k)
                    values[size_t(readFields[k])] = readColumn(back.get(), int(k), kinds[size_t(readFields[k])]);
            }
        }
    }
    if (!any)
        raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
    tx.commit();
    Row r;
    r.values = std::move(values);
    r.rowids = std::move(rowids);
    r.bookmark = nextBookmark++;
    rows.push_back(std::move(r));
    view.push_back(int(rows.size()) - 1);
    pos = count() - 1;
    currentDeleted = false;
}

// ---- Recordset

Recordset::Recordset() : d(std::make_unique<Impl>()) {}
Recordset::~Recordset() = default;
Recordset::Recordset(Recordset&& o) noexcept : d(std::move(o.d))
{
    o.d = std::make_unique<Impl>();
}
Recordset& Recordset::operator=(Recordset&& o) noexcept
{
    if (this != &o) {
        d = std::move(o.d);
        o.d = std::make_unique<Impl>();
    }
    return *this;
}

void Recordset::open(const QString& sql, const QVariantList& params, CursorType cursor, LockType lock)
{
    auto fresh = std::make_unique<Impl>();
    fresh->sql = sql;
    fresh->params = params;
    fresh->cursor = cursor;
    fresh->lock = lock;
    fresh->updatable = cursor != CursorType::ForwardOnly &&
                       (cursor == CursorType::Keyset || cursor == CursorType::Dynamic || lock != LockType::ReadOnly);
    fresh->readAll(false);
    fresh->rebuildView();
    fresh->pos = 0;
    fresh->open = true;
    d = std::move(fresh);
}

Recordset Recordset::createDisconnected(const QList<FieldInfo>& fields)
{
    Recordset rs;
    Impl& d = *rs.d;
    d.open = true;
    d.disconnected = true;
    d.updatable = true;
    d.fields = fields;
    for (FieldInfo& f : d.fields) {
        f.attributes |= fieldattr::Updatable;
        if (f.definedSize == 0 && !isTextType(f.type) && f.type != DataType::Binary)
            f.definedSize = sqlmeta::defaultSize(f.type);
        d.kinds.push_back(kindOf(f.type));
        d.fieldTable.push_back(-1);
    }
    d.buildNames();
    d.pos = 0;
    return rs;
}

Recordset Recordset::disconnectedCopy() const
{
    d->requireOpen();
    QList<FieldInfo> fs = d->fields;
    Recordset rs = createDisconnected(fs);
    Impl& c = *rs.d;
    for (int i : d->view) {
        Row r;
        r.values = d->rows[size_t(i)].values;
        r.bookmark = c.nextBookmark++;
        c.rows.push_back(std::move(r));
    }
    c.rebuildView();
    c.pos = 0;
    return rs;
}

bool Recordset::isOpen() const
{
    return d->open;
}

void Recordset::close()
{
    d = std::make_unique<Impl>();
}

void Recordset::requery()
{
    d->requireOpen();
    if (d->disconnected) {
        d->mode = EditMode::None;
        d->rebuildView();
        d->pos = 0;
        return;
    }
    d->mode = EditMode::None;
    d->pending.clear();
    d->changed.clear();
    const Row* cur = d->currentRow();
    const Bookmark keep = cur ? cur->bookmark : 0;
    d->readAll(true);
    d->rebuildView();
    d->pos = 0;
    if (keep) {
        for (int i = 0; i < d->count(); ++i)
            if (d->rows[size_t(d->view[size_t(i)])].bookmark == keep) {
                d->pos = i;
                break;
            }
    }
}

bool Recordset::bof() const
{
    d->requireOpen();
    return d->atBof();
}

bool Recordset::eof() const
{
    d->requireOpen();
    return d->atEof();
}

void Recordset::moveFirst()
{
    d->requireOpen();
    d->flushEdit();
    d->pos = 0;
    d->currentDeleted = false;
}

void Recordset::moveLast()
{
    d->requireOpen();
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    d->flushEdit();
    d->pos = d->view.empty() ? 0 : d->count() - 1;
    d->currentDeleted = false;
}

void Recordset::moveNext()
{
    d->requireOpen();
    if (d->atEof() && !d->currentDeleted)
        noCurrentRecord();
    d->flushEdit();
    if (d->currentDeleted)
        d->currentDeleted = false; // the next row moved into the deleted one's place
    else
        ++d->pos;
    if (d->pos > d->count())
        d->pos = d->count();
}

void Recordset::movePrevious()
{
    d->requireOpen();
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    if (d->atBof())
        noCurrentRecord();
    d->flushEdit();
    d->currentDeleted = false;
    --d->pos;
    if (d->pos < -1)
        d->pos = -1;
}

void Recordset::move(int rows)
{
    d->requireOpen();
    if (rows == 0)
        return;
    if (rows < 0 && d->cursor == CursorType::ForwardOnly && !d->disconnected)
        raise(kNotAllowed, QStringLiteral("Rowset does not support fetching backward."));
    if ((rows > 0 && d->atEof()) || (rows < 0 && d->atBof()))
        noCurrentRecord();
    d->flushEdit();
    int p = d->pos;
    if (d->currentDeleted && rows > 0)
        --p;
    d->currentDeleted = false;
    qint64 np = qint64(p) + rows;
    if (np < -1)
        np = -1;
    if (np > d->count())
        np = d->count();
    d->pos = int(np);
}

int Recordset::recordCount() const
{
    d->requireOpen();
    if (d->cursor == CursorType::ForwardOnly && !d->disconnected)
        return -1;
    return d->count();
}

int Recordset::absolutePosition() const
{
    d->requireOpen();
    if (d->atBof() || d->atEof() || d->currentDeleted)
        return 0;
    return d->pos + 1;
}

void Recordset::setAbsolutePosition(int position)
{
    d->requireOpen();
    if (position < 1 || position > d->count())
        raise(err::InvalidProcedureCall, QStringLiteral("The position is outside the recordset."));
    d->flushEdit();
    d->pos = position - 1;
    d->currentDeleted = false;
}

Bookmark Recordset::bookmark() const
{
    d->requireOpen();
    const Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    return r->bookmark;
}

void Recordset::setBookmark(Bookmark bookmark)
{
    d->requireOpen();
    for (int i = 0; i < d->count(); ++i) {
        if (d->rows[size_t(d->view[size_t(i)])].bookmark == bookmark) {
            d->flushEdit();
            d->pos = i;
            d->currentDeleted = false;
            return;
        }
    }
    noCurrentRecord();
}

int Recordset::fieldCount() const
{
    return int(d->fields.size());
}

const QList<FieldInfo>& Recordset::fields() const
{
    return d->fields;
}

const FieldInfo& Recordset::field(int index) const
{
    d->requireIndex(index);
    return d->fields[index];
}

const FieldInfo& Recordset::field(const QString& name) const
{
    return d->fields[d->require(name)];
}

int Recordset::fieldIndex(const QString& name) const
{
    return d->indexOf(name);
}

QVariant Recordset::value(const QString& name) const
{
    return value(d->require(name));
}

QVariant Recordset::value(int index) const
{
    d->requireOpen();
    d->requireIndex(index);
    if (d->mode != EditMode::None)
        return d->pending[size_t(index)];
    const Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    return r->values[size_t(index)];
}

QString Recordset::text(const QString& name) const
{
    return DefaultText(value(name));
}

bool Recordset::isNull(const QString& name) const
{
    return !value(name).isValid();
}

void Recordset::setValue(const QString& name, const QVariant& value)
{
    setValue(d->require(name), value);
}

void Recordset::setValue(int index, const QVariant& value)
{
    d->requireOpen();
    d->requireIndex(index);
    if (!d->updatable || (!d->disconnected && !(d->fields[index].attributes & fieldattr::Updatable)))
        raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
    const QVariant v = convertForField(d->fields[index], value);
    if (d->mode == EditMode::None) {
        const Row* r = d->currentRow();
        if (!r)
            noCurrentRecord();
        d->pending = r->values;
        d->changed.assign(d->fields.size(), 0);
        d->mode = EditMode::InProgress;
    }
    d->pending[size_t(index)] = v;
    d->changed[size_t(index)] = 1;
}

void Recordset::addNew()
{
    d->requireOpen();
    if (!d->updatable)
        raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
    d->flushEdit();
    d->pending.assign(d->fields.size(), QVariant());
    d->changed.assign(d->fields.size(), 0);
    d->mode = EditMode::Add;
}

void Recordset::update()
{
    d->requireOpen();
    d->flushEdit();
}

void Recordset::cancelUpdate()
{
    d->requireOpen();
    d->mode = EditMode::None;
    d->pending.clear();
    d->changed.clear();
}

EditMode Recordset::editMode() const
{
    return d->mode;
}

void Recordset::deleteCurrent(const QString& onlyTable)
{
    d->requireOpen();
    if (!d->updatable)
        raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
    if (d->mode == EditMode::Add) {
        d->mode = EditMode::None;
        d->pending.clear();
        d->changed.clear();
        return;
    }
    Row* r = d->currentRow();
    if (!r)
        noCurrentRecord();
    if (!d->disconnected) {
        sqlite3* h = sqlmeta::requireHandle();
        db::Transaction tx;
        bool any = false;
        for (int t = 0; t < d->tables.size(); ++t) {
            if (!onlyTable.isEmpty() && d->tables[t].name.compare(onlyTable, Qt::CaseInsensitive) != 0)
                continue;
            if (d->tables[t].rowidColumn < 0 || r->rowids.empty())
                raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
            sqlmeta::Statement st(h, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(sqlmeta::quoteIdentifier(d->tables[t].name)));
            st.bindAll({QVariant(qlonglong(r->rowids[size_t(t)]))});
            st.step();
            any = true;
        }
        if (!any)
            raise(err::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                    "requested name or ordinal."));
        tx.commit();
    }
    d->mode = EditMode::None;
    d->pending.clear();
    d->changed.clear();
    r->deleted = true;
    d->view.erase(d->view.begin() + d->pos);
    d->currentDeleted = true;
}

void Recordset::setFilter(const QList<FilterTerm>& terms)
{
    d->requireOpen();
    std::vector<int> idx;
    for (const FilterTerm& t : terms)
        idx.push_back(d->require(t.field));
    d->flushEdit();
    d->filterTerms = terms;
    d->filterFields = std::move(idx);
    d->rebuildView();
    d->pos = 0;
}

void Recordset::clearFilter()
{
    setFilter({});
}

const QList<FilterTerm>& Recordset::filter() const
{
    return d->filterTerms;
}

void Recordset::setSort(const QList<SortKey>& keys)
{
    d->requireOpen();
    std::vector<int> idx;
    for (const SortKey& k : keys)
        idx.push_back(d->require(k.field));
    d->flushEdit();
    d->sortKeys = keys;
    d->sortFields = std::move(idx);
    d->rebuildView();
    d->pos = 0;
}

void Recordset::clearSort()
{
    setSort({});
}

bool Recordset::find(const FilterTerm& term, bool skipCurrent)
{
    d->requireOpen();
    const int f = d->require(term.field);
    d->flushEdit();
    int start = d->pos < 0 ? 0 : d->pos;
    if (d->currentDeleted)
        d->currentDeleted = false;
    else if (skipCurrent && d->pos >= 0)
        ++start;
    for (int i = start; i < d->count(); ++i) {
        if (d->termMatches(d->rows[size_t(d->view[size_t(i)])], f, term)) {
            d->pos = i;
            return true;
        }
    }
    d->pos = d->count();
    return false;
}

QString DefaultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = value.toDouble();
        if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15)
            return QString::number(qint64(x));
        return QString::number(x, 'g', 15);
    }
    case QMetaType::QDate:
        return QLocale::c().toString(value.toDate(), QStringLiteral("M/d/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return QLocale::c().toString(dt.date(), QStringLiteral("M/d/yyyy"));
        return QLocale::c().toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    case QMetaType::QTime:
        return QLocale::c().toString(value.toTime(), QStringLiteral("h:mm:ss AP"));
    default:
        if (isWholeVariant(value))
            return value.toString();
        return value.toString();
    }
}

} // namespace vl
