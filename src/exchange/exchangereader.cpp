// Reads the shoot file and the shooter file into the open database.
//
// An import runs in three steps. The file is read into blocks whose lines
// stay the file's own bytes. Every table block is then checked against the
// format and its rows converted once, and nothing is kept of them but the
// keys the later checks need: a file that fails is refused before the
// replace question and before anything changes. Last, after the question,
// one write transaction deletes the old copy of the shoot and loads the
// blocks in file order, converting each row again as it is bound.
#include "exchange/exchangefiles.h"

#include "common/columnrules.h"
#include "common/recordkeys.h"
#include "db/catalog.h"
#include "exchange/databaserefusal.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/sqlmeta.h"
#include "platform/textrules.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vl::exchange {

namespace {

// A file the reader refuses, with the table it was reading and why.
struct Refusal {
    QString table;
    QString reason;
};

// The shoot of the existing row that a row's own key (its first search
// field, the key of its table) names, for the blocks of the shoot's rows:
// its SQL, empty for a block whose rows are found otherwise (by the keys of
// rows checked here).
QString existingShootSql(const FileFormat& format, const FormatBlock& block)
{
    const QString table = QString::fromLatin1(block.table);
    const QString key = singleKey(table);
    if (block.rows != BlockRows::OfShoot || key.isEmpty()
        || QString::fromLatin1(block.searchFields).section(QLatin1Char(','), 0, 0) != key)
        return QString();
    QString shootColumn;
    const QString joins = joinsToShoot(format, block, QStringLiteral("LEFT JOIN"), &shootColumn);
    return QStringLiteral("SELECT %1 FROM %2%3 WHERE %2.%4 = ?").arg(shootColumn, table, joins, key);
}

bool isReferenced(const QString& table)
{
    const QList<rules::Reference>& refs = rules::References();
    return std::any_of(refs.begin(), refs.end(),
                       [&](const rules::Reference& r) { return table == r.parent; });
}

// One table block, checked: its columns in header order and how each is read.
struct TablePlan {
    const BlockDataSet* block = nullptr;
    const FormatBlock* format = nullptr;
    QString table; // the table's own name
    QStringList columns;
    QList<CellRule> rules;
    QList<rules::Check> checks;
    QList<bool> required;
    QList<int> keyColumns; // indexes into columns of the search fields
    int headerCount = 0;
    int teamTypeAt = -1;       // an old file's Team block: the column given "4 Man Teams"
    QList<QByteArray> ownKeys; // each row's own key, when the shoot of its existing row is looked up
};

// One row being read: its cells as the file holds them and its values.
struct Row {
    QList<QByteArrayView> cells;
    std::vector<CellValue> values;
};

QString rowText(qsizetype r)
{
    return QStringLiteral("row %1").arg(r);
}

// The widths at which the messages quote what the file names (QuotedName),
// so that a line of any length gives a box of a few words. The shoot's name
// and the file type (the name lines of the shootid and identification
// blocks) at the width of a shoot name; the names no column holds (tags,
// tables, columns, search fields) at a line's start.
qsizetype shootNameWidth()
{
    const catalog::Column* c = catalog::column(QStringLiteral("Shoot"), QStringLiteral("ShootName"));
    return c && c->size > 0 ? c->size : 50;
}
constexpr qsizetype kFileNameWidth = 60;

// Converts row r (1 for the first after the header) of the block.
void readRow(const TablePlan& t, qsizetype r, Row& row)
{
    splitRowLine(t.block->Lines.at(r), row.cells);
    if (row.cells.size() < t.headerCount)
        throw Refusal{t.table, QStringLiteral("%1 has %2 cells for %3 columns").arg(rowText(r)).arg(row.cells.size()).arg(t.headerCount)};
    row.values.resize(size_t(t.columns.size()));
    for (int i = 0; i < t.headerCount; ++i) {
        CellValue& v = row.values[size_t(i)];
        const QByteArrayView cell = row.cells.at(i);
        if (cell.isEmpty()) {
            const catalog::Kind kind = t.rules.at(i).kind;
            if (!t.required.at(i))
                v.setNull();
            else if (kind == catalog::Kind::Text || kind == catalog::Kind::Memo)
                v.setText(QByteArrayView(""));
            else
                throw Refusal{t.table, QStringLiteral("%1: %2 may not be empty").arg(rowText(r), t.columns.at(i))};
            continue;
        }
        QString why;
        if (!readCell(cell, t.rules.at(i), v, &why))
            throw Refusal{t.table, QStringLiteral("%1: %2").arg(rowText(r), why)};
    }
    if (t.teamTypeAt >= 0)
        row.values[size_t(t.teamTypeAt)].setText(QByteArrayView(catalog::kFourManTeamsKey));
}

QByteArray upperKey(const CellValue& v)
{
    return v.text.toByteArray().toUpper();
}

double numberOf(const CellValue& v)
{
    return v.type == CellValue::Type::Whole ? double(v.whole) : v.type == CellValue::Type::Real ? v.real : 0.0;
}

// Whether the row carries the key of a row the program ships.
bool isBuiltIn(const TablePlan& t, const Row& row)
{
    if (t.table != QLatin1String("AggType") && t.table != QLatin1String("TeamType"))
        return false;
    const CellValue& key = row.values[size_t(t.keyColumns.first())];
    return !key.isNull() && rules::IsBuiltInRow(t.table, QString::fromLatin1(key.text));
}

// The rules of the columns (common/columnrules.h) for row r, converted.
void checkValues(const TablePlan& t, qsizetype r, const Row& row)
{
    using rules::Check;
    auto refuse = [&](int i, const QString& fault) {
        throw Refusal{t.table, QStringLiteral("%1: %2 %3").arg(rowText(r), t.columns.at(i), fault)};
    };
    std::array<std::optional<double>, 9> groups;
    int aggAt = -1;
    for (int i = 0; i < t.headerCount; ++i) {
        const CellValue& v = row.values[size_t(i)];
        QString fault;
        switch (t.checks.at(i)) {
        case Check::None: break;
        case Check::Text:
        case Check::LongText:
            if (v.type == CellValue::Type::Text)
                fault = rules::TextFault(v.text, t.checks.at(i) == Check::LongText);
            break;
        case Check::MatchCount: fault = rules::MatchCountFault(numberOf(v)); break;
        case Check::Group:
            if (!v.isNull()) {
                fault = rules::FileGroupFault(numberOf(v));
                const int match = t.columns.at(i).right(1).toInt();
                groups[size_t(match)] = numberOf(v);
            }
            break;
        case Check::AggValue:
            if (!v.isNull())
                aggAt = i;
            break;
        }
        if (!fault.isEmpty())
            refuse(i, fault);
    }
    if (aggAt >= 0) {
        const QString fault = rules::AggValueFault(numberOf(row.values[size_t(aggAt)]), groups);
        if (!fault.isEmpty())
            refuse(aggAt, fault);
    }
}

// What the checks of a whole file need to know.
struct FileChecks {
    const FileFormat* format = nullptr;
    QString shootKey; // empty for a shooter file
    bool oldFile = false;
    QHash<QString, QSet<QByteArray>> parentKeys; // upper-case keys of the rows of each parent table read so far
};

// The block's table, columns and search fields against the format.
TablePlan planTable(const BlockDataSet& b, const FileChecks& f)
{
    auto refuse = [&](const QString& why) { throw Refusal{rules::QuotedName(b.Name, kFileNameWidth), why}; };
    const FormatBlock* format = f.format->block(b.Name);
    if (!format)
        refuse(QStringLiteral("a file of this kind does not carry the table %1")
                   .arg(rules::QuotedName(b.Name, kFileNameWidth)));
    TablePlan t;
    t.block = &b;
    t.format = format;
    t.table = QString::fromLatin1(format->table);
    const QStringList searchFields = QString::fromLatin1(format->searchFields).split(QLatin1Char(','));
    if (b.SearchFields.join(QLatin1Char(',')).compare(searchFields.join(QLatin1Char(',')), Qt::CaseInsensitive) != 0)
        throw Refusal{t.table, QStringLiteral("the block's search fields are %1 instead of %2")
                                   .arg(rules::QuotedName(b.SearchFields.join(QLatin1Char(',')), kFileNameWidth),
                                        searchFields.join(QLatin1Char(',')))};
    const catalog::Table* described = catalog::table(t.table);
    const QList<catalog::LiveColumn> live = catalog::liveColumns(t.table);
    if (!described || live.isEmpty())
        throw Refusal{t.table, QStringLiteral("the database has no table %1").arg(t.table)};
    if (b.Lines.isEmpty())
        throw Refusal{t.table, QStringLiteral("the block has no header line")};

    for (const QString& h : columnsOfHeader(b.Lines.first())) {
        const auto lc = std::find_if(live.begin(), live.end(), [&](const catalog::LiveColumn& c) {
            return c.name.compare(h, Qt::CaseInsensitive) == 0;
        });
        const catalog::Column* dc = described->column(h);
        if (lc == live.end() || !dc)
            throw Refusal{t.table,
                          QStringLiteral("the table has no column %1").arg(rules::QuotedName(h, kFileNameWidth))};
        if (t.columns.contains(lc->name))
            throw Refusal{t.table,
                          QStringLiteral("the column %1 is named twice").arg(rules::QuotedName(h, kFileNameWidth))};
        t.columns << lc->name;
        t.rules << CellRule{lc->name, lc->kind, dc->size};
        t.checks << rules::CheckOf(t.table, lc->name);
        t.required << lc->required;
    }
    t.headerCount = int(t.columns.size());
    for (const QString& field : searchFields) {
        const int at = int(t.columns.indexOf(field));
        if (at < 0)
            throw Refusal{t.table, QStringLiteral("the search field %1 is not a column of the block").arg(field)};
        t.keyColumns << at;
    }
    if (f.oldFile && t.table == QLatin1String("Team")) {
        t.teamTypeAt = int(t.columns.indexOf(QStringLiteral("gTeamTypeKey")));
        if (t.teamTypeAt < 0) {
            t.teamTypeAt = int(t.columns.size());
            t.columns << QStringLiteral("gTeamTypeKey");
            const catalog::Column& teamType = catalog::requireColumn(*described, QStringLiteral("gTeamTypeKey"));
            t.rules << CellRule{teamType.name, teamType.kind, teamType.size};
            t.checks << rules::Check::None;
            t.required << true;
        }
    }
    return t;
}

// Reads every row of the block once: each must convert, name its search
// fields and belong to the file's shoot. Keeps the keys that later blocks
// and the look-up of existing rows need.
void checkRows(TablePlan& t, FileChecks& f)
{
    struct Link {
        int column;
        QString parent; // empty: the column holds the shoot key
        QSet<QByteArray> parents;
    };
    QList<Link> links;
    if (!f.shootKey.isEmpty()) {
        for (const ShootLink& l : shootLinks(*f.format, *t.format)) {
            const int at = int(t.columns.indexOf(l.column));
            if (at < 0 || at >= t.headerCount)
                throw Refusal{t.table, QStringLiteral("the block has no %1 column").arg(l.column)};
            links << Link{at, l.parent, f.parentKeys.value(l.parent)};
        }
    }
    // Keys that must name a row of the file or of the database: the
    // database's relations.
    struct Named {
        int column;
        QString parent;
        sqlmeta::Statement inDatabase;
    };
    std::vector<Named> named;
    for (const rules::Reference& ref : rules::References()) {
        if (t.table != ref.table)
            continue;
        const int at = int(t.columns.indexOf(ref.column));
        if (at < 0 || at >= t.headerCount)
            continue;
        const QString& parent = ref.parent;
        named.push_back(Named{at, parent,
                              sqlmeta::Statement(sqlmeta::requireHandle(),
                                                 QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                                     .arg(sqlmeta::quoteIdentifier(parent),
                                                          sqlmeta::quoteIdentifier(t.columns.at(at))))});
    }
    const bool parent = (!f.shootKey.isEmpty() && isLinkParent(*f.format, t.table)) || isReferenced(t.table);
    const bool lookedUp = !f.shootKey.isEmpty() && !existingShootSql(*f.format, *t.format).isEmpty();
    const int ownKey = t.keyColumns.first();
    QSet<QByteArray> keys;

    Row row;
    for (qsizetype r = 1; r < t.block->Lines.size(); ++r) {
        readRow(t, r, row);
        for (int k : t.keyColumns) {
            const CellValue& v = row.values[size_t(k)];
            if (v.isNull() || v.text.isEmpty())
                throw Refusal{t.table, QStringLiteral("%1: the search field %2 is empty").arg(rowText(r), t.columns.at(k))};
        }
        if (!isBuiltIn(t, row))
            checkValues(t, r, row);
        for (Named& n : named) {
            const CellValue& v = row.values[size_t(n.column)];
            if (v.isNull() || f.parentKeys.value(n.parent).contains(upperKey(v)))
                continue;
            sqlite3_bind_text(n.inDatabase.get(), 1, v.text.data(), int(v.text.size()), SQLITE_TRANSIENT);
            const bool found = n.inDatabase.step();
            n.inDatabase.reset();
            if (!found)
                throw Refusal{t.table, QStringLiteral("%1: %2 names no %3 row: neither the file nor the database "
                                                      "holds one with the key %4")
                                           .arg(rowText(r), t.columns.at(n.column), n.parent,
                                                QString::fromLatin1(v.text))};
        }
        for (const Link& l : links) {
            const CellValue& v = row.values[size_t(l.column)];
            const bool own = !l.parent.isEmpty()
                                 ? !v.isNull() && l.parents.contains(upperKey(v))
                                 : !v.isNull() && QString::fromUtf8(v.text).compare(f.shootKey, Qt::CaseInsensitive) == 0;
            if (!own && !l.parent.isEmpty())
                throw Refusal{t.table, QStringLiteral("%1 belongs to another shoot: the file holds no %2 row with its %3")
                                           .arg(rowText(r), l.parent, t.columns.at(l.column))};
            if (!own)
                throw Refusal{t.table, QStringLiteral("%1 belongs to another shoot").arg(rowText(r))};
        }
        if (parent)
            keys.insert(upperKey(row.values[size_t(ownKey)]));
        if (lookedUp)
            t.ownKeys << row.values[size_t(ownKey)].text.toByteArray();
    }
    if (parent)
        f.parentKeys[t.table].unite(keys);
    if (t.format->rows == BlockRows::Shoot && t.block->Lines.size() < 2)
        throw Refusal{t.table, QStringLiteral("the file holds no row of its own shoot")};
}

// Every table of the format must have its block; a shoot file older than
// team types may lack the blocks that came later.
void checkComplete(const QList<TablePlan>& plans, const FileChecks& f)
{
    for (const FormatBlock& fb : f.format->blocks) {
        const QString table = QString::fromLatin1(fb.table);
        if (fb.missingInOldFiles && f.oldFile)
            continue;
        if (std::none_of(plans.begin(), plans.end(), [&](const TablePlan& t) { return t.table == table; }))
            throw Refusal{table, QStringLiteral("the file has no block for the table: it is incomplete")};
    }
}

// A row whose own key names an existing row of another shoot.
void checkExistingRows(const QList<TablePlan>& plans, const FileFormat& format, const QString& shootKey)
{
    sqlite3* h = sqlmeta::requireHandle();
    for (const TablePlan& t : plans) {
        if (t.ownKeys.isEmpty())
            continue;
        const QString sql = existingShootSql(format, *t.format);
        if (sql.isEmpty())
            continue;
        sqlmeta::Statement shootOfRow(h, sql);
        for (qsizetype i = 0; i < t.ownKeys.size(); ++i) {
            const QByteArray& key = t.ownKeys.at(i);
            sqlite3_bind_text(shootOfRow.get(), 1, key.constData(), int(key.size()), SQLITE_STATIC);
            const bool found = shootOfRow.step();
            const QString shoot = found ? QString::fromUtf8(reinterpret_cast<const char*>(
                                                 sqlite3_column_text(shootOfRow.get(), 0)))
                                        : QString();
            shootOfRow.reset();
            if (found && shoot.compare(shootKey, Qt::CaseInsensitive) != 0)
                throw Refusal{t.table, QStringLiteral("%1 belongs to another shoot: the database holds its %2 "
                                                      "in another shoot")
                                           .arg(rowText(i + 1), t.columns.at(t.keyColumns.first()))};
        }
    }
}

void bindCell(sqlite3_stmt* s, int at, const CellValue& v)
{
    switch (v.type) {
    case CellValue::Type::Null: sqlite3_bind_null(s, at); return;
    case CellValue::Type::Whole: sqlite3_bind_int64(s, at, v.whole); return;
    case CellValue::Type::Real: sqlite3_bind_double(s, at, v.real); return;
    case CellValue::Type::Text:
        sqlite3_bind_text(s, at, v.text.isEmpty() ? "" : v.text.data(), int(v.text.size()), SQLITE_STATIC);
        return;
    }
}

QVariant storedAt(sqlite3_stmt* s, int at)
{
    switch (sqlite3_column_type(s, at)) {
    case SQLITE_INTEGER: return QVariant(qint64(sqlite3_column_int64(s, at)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(s, at));
    case SQLITE_NULL: return QVariant();
    default: break;
    }
    return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, at)),
                                      sqlite3_column_bytes(s, at)));
}

// Whether the stored column holds what the cell would write: equal values
// at once, any other pair by their cell texts (case included). A key is the
// same key in any letter case, as the database compares it: its stored
// spelling stays.
bool sameAsStored(sqlite3_stmt* s, int at, const CellValue& want, catalog::Kind kind)
{
    const int type = sqlite3_column_type(s, at);
    if (type == SQLITE_NULL || want.isNull())
        return type == SQLITE_NULL && want.isNull();
    switch (want.type) {
    case CellValue::Type::Whole:
        if (type == SQLITE_INTEGER && sqlite3_column_int64(s, at) == want.whole)
            return true;
        break;
    case CellValue::Type::Real:
        if ((type == SQLITE_FLOAT || type == SQLITE_INTEGER) && sqlite3_column_double(s, at) == want.real)
            return true;
        break;
    case CellValue::Type::Text:
        if (type == SQLITE_TEXT) {
            const QByteArrayView have(reinterpret_cast<const char*>(sqlite3_column_text(s, at)), sqlite3_column_bytes(s, at));
            if (have == want.text
                || (kind == catalog::Kind::Guid && have.size() == want.text.size()
                    && qstrnicmp(have.data(), want.text.data(), size_t(have.size())) == 0))
                return true;
        }
        break;
    case CellValue::Type::Null: break;
    }
    return cellText(storedAt(s, at), kind) == cellText(want.toVariant(), kind);
}

// A row the program ships, missing from the database, is added as shipped.
void useShippedRow(const TablePlan& t, Row& row)
{
    const QList<catalog::BuiltInRow>& shipped =
        t.table == QLatin1String("AggType") ? catalog::aggTypeRows() : catalog::teamTypeRows();
    const QString key = QString::fromLatin1(row.values[size_t(t.keyColumns.first())].text);
    for (const catalog::BuiltInRow& b : shipped) {
        if (b.values.first().toString().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        for (int i = 0; i < b.columns.size(); ++i) {
            const int at = int(t.columns.indexOf(b.columns.at(i)));
            if (at < 0 || i == 0)
                continue;
            const QVariant& v = b.values.at(i);
            if (v.typeId() == QMetaType::Int)
                row.values[size_t(at)].setWhole(v.toInt());
            else
                row.values[size_t(at)].holdText(v.toString().toUtf8());
        }
    }
}

// Stores one row; a row the database refuses is told in words.
void storeRow(sqlmeta::Statement& s, const TablePlan& t, qsizetype r)
{
    try {
        s.step();
    } catch (const AppError&) {
        QString why;
        switch (sqlite3_extended_errcode(sqlmeta::requireHandle())) {
        case SQLITE_CONSTRAINT_FOREIGNKEY:
            why = QStringLiteral("a key names a row that neither the file nor the database holds");
            break;
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE: why = QStringLiteral("the file holds the row twice"); break;
        case SQLITE_CONSTRAINT_NOTNULL: why = QStringLiteral("a column that must have a value is empty"); break;
        case SQLITE_CONSTRAINT_CHECK: why = QStringLiteral("a value is not of the form its column holds"); break;
        default: throw;
        }
        throw Refusal{t.table, rowText(r) + QStringLiteral(": ") + why};
    }
}

// Adds each row, or writes the columns of the matching row that differ. The
// look-up and the insert are prepared once for the block. A row the program
// ships is left as the database holds it.
void loadTable(const TablePlan& t)
{
    sqlite3* h = sqlmeta::requireHandle();
    QStringList cols;
    for (const QString& c : t.columns)
        cols << sqlmeta::quoteIdentifier(c);
    QStringList where;
    for (int k : t.keyColumns)
        where << cols.at(k) + QStringLiteral(" = ?");
    const QString table = sqlmeta::quoteIdentifier(t.table);
    const QString colList = cols.join(QStringLiteral(", "));
    sqlmeta::Statement find(h, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 LIMIT 1")
                                   .arg(colList, table, where.join(QStringLiteral(" AND "))));
    sqlmeta::Statement insert(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, colList, QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    Row row;
    QList<int> changed;
    for (qsizetype r = 1; r < t.block->Lines.size(); ++r) {
        readRow(t, r, row);
        const bool builtIn = isBuiltIn(t, row);
        for (int j = 0; j < t.keyColumns.size(); ++j)
            bindCell(find.get(), j + 1, row.values[size_t(t.keyColumns.at(j))]);
        if (!find.step()) {
            find.reset();
            if (builtIn)
                useShippedRow(t, row);
            for (int i = 0; i < int(row.values.size()); ++i)
                bindCell(insert.get(), i + 1, row.values[size_t(i)]);
            storeRow(insert, t, r);
            insert.reset();
            continue;
        }
        if (builtIn) {
            find.reset();
            continue;
        }
        // The found row: its rowid, then the block's columns in order.
        changed.clear();
        for (int i = 0; i < t.columns.size(); ++i) {
            if (!sameAsStored(find.get(), i + 1, row.values[size_t(i)], t.rules.at(i).kind))
                changed << i;
        }
        const qint64 rowid = sqlite3_column_int64(find.get(), 0);
        find.reset();
        if (changed.isEmpty())
            continue;
        QStringList set;
        for (int i : changed)
            set << cols.at(i) + QStringLiteral(" = ?");
        sqlmeta::Statement update(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, set.join(QStringLiteral(", "))));
        for (int j = 0; j < changed.size(); ++j)
            bindCell(update.get(), j + 1, row.values[size_t(changed.at(j))]);
        sqlite3_bind_int64(update.get(), int(changed.size()) + 1, rowid);
        storeRow(update, t, r);
    }
}


// The marks a file saved as Unicode text begins with.
QString byteOrderMark(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("UTF-8");
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return QStringLiteral("UTF-16");
    return QString();
}

// Why a load failed, in the words of the closing box.
QString causeText(const ErrorInfo& e)
{
    return DatabaseRefusalText(e);
}

// One import from the first look at the file to its closing box.
class Import {
public:
    Import(const FileFormat& format, const QString& path, const std::function<void()>& doneWaiting)
        : m_format(format), m_shootFile(format.shootFile), m_path(path), m_doneWaiting(doneWaiting)
    {
    }
    bool run();

private:
    const char* procedure() const { return m_shootFile ? "bImportShoot" : "bImportShooterData"; }
    // The caller's wait window closes before the first box that tells the outcome.
    void ready()
    {
        if (m_doneWaiting)
            std::exchange(m_doneWaiting, {})();
    }
    bool failed(const char* procedure, ErrorInfo e)
    {
        ready();
        HandleError(QString::fromLatin1(kUnit), QString::fromLatin1(procedure), e);
        return false;
    }
    // A table that did not load: the error is reported, then the closing box
    // names the table and the cause.
    bool tableFailed(const QString& table, ErrorInfo e, QString cause = {})
    {
        if (cause.isEmpty())
            cause = causeText(e);
        failed("bLoadTable", e);
        const QString what = table.isEmpty() ? QStringLiteral("Error importing ") + m_path
                                             : QStringLiteral("Error importing table ") + table;
        ShowWarning(what + QStringLiteral("\r\n\r\n") + cause + QStringLiteral(" Nothing was imported."),
                    QStringLiteral("Error Importing Shoot Data"));
        return false;
    }
    bool refused(const Refusal& r)
    {
        QString cause = r.reason + QLatin1Char('.');
        cause[0] = cause.at(0).toUpper();
        return tableFailed(r.table, ErrorInfo{err::InvalidProcedureCall, QStringLiteral("Table %1: %2").arg(r.table, r.reason)},
                           cause);
    }
    // The value of a key-value line of the block; a broken escape in it
    // makes the file damaged.
    static QString property(const BlockDataSet& block, const QString& key)
    {
        bool whole = true;
        const QString value = propertyOfLines(block.Lines, key, &whole);
        if (!whole)
            raise(err::InvalidProcedureCall,
                  QStringLiteral("The file is damaged: the line %1 of the block %2 holds a broken escape")
                      .arg(key, block.Tag));
        return value;
    }
    bool readFile();
    bool checkKind();
    bool checkTables();
    bool load(bool replace);

    const FileFormat& m_format;
    const bool m_shootFile;
    const QString m_path;
    std::function<void()> m_doneWaiting;
    QByteArray m_bytes;
    QList<BlockDataSet> m_blocks;
    QString m_fault;
    QString m_shootName;
    FileChecks m_checks;
    QList<TablePlan> m_plans;
};

// What the path names when it is not a file that can be read to its end:
// "a folder", "a named pipe", "a device", "a socket"; empty for a regular file.
QString notAFile(mode_t mode)
{
    if (S_ISREG(mode))
        return QString();
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a file");
}

bool Import::readFile()
{
    try {
        // Opened without waiting (a named pipe with no writer would hold the
        // program) and looked at before a byte is read: a pipe, a device (a
        // link to one included) or a folder is refused at once.
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            raise(err::FileIo, QStringLiteral("Could not open %1: %2").arg(m_path, qt_error_string(errno)));
        struct stat st {};
        const QString kind = ::fstat(fd, &st) == 0 ? notAFile(st.st_mode) : QStringLiteral("not a file");
        if (!kind.isEmpty()) {
            ::close(fd);
            ready();
            ShowWarning(m_path + QStringLiteral(" is %1, not a file: only an export file can be imported.").arg(kind),
                        QStringLiteral("Invalid File Type"));
            return false;
        }
        QFile file;
        if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            raise(err::FileIo, QStringLiteral("Could not open %1: %2").arg(m_path, file.errorString()));
        }
        m_bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            raise(err::FileIo, QStringLiteral("Could not read %1: %2").arg(m_path, file.errorString()));
    } catch (...) {
        return failed(procedure(), currentError());
    }
    const QString mark = byteOrderMark(m_bytes);
    if (!mark.isEmpty()) {
        ready();
        ShowWarning(m_path + QStringLiteral(" begins with a %1 byte-order mark: it was saved as Unicode text. "
                                            "Export files are plain Windows text; save the file again without "
                                            "the mark (as ANSI text) and import it then.")
                                 .arg(mark),
                    QStringLiteral("Invalid File Type"));
        return false;
    }
    m_blocks = readBlocks(m_bytes, &m_fault);
    return true;
}

bool Import::checkKind()
{
    const int id = GetBlockIndex(QString::fromLatin1(kIdentificationTag), m_blocks);
    const QString type = id >= 0 ? m_blocks.at(id).Name : QString();
    if (type.toUpper() != m_format.name.toUpper()) {
        ready();
        ShowWarning(m_path + QStringLiteral(" is not a ") + m_format.name + QStringLiteral(" file. File type is ")
                        + rules::QuotedName(type, shootNameWidth()) + QLatin1Char('.'),
                    QStringLiteral("Invalid File Type"));
        return false;
    }
    try {
        if (!m_fault.isEmpty())
            raise(err::InvalidProcedureCall, QStringLiteral("The file is damaged: ") + m_fault);
        m_checks.format = &m_format;
        if (m_shootFile) {
            const QString version = property(m_blocks.at(id), QString::fromLatin1(kVersionKey));
            m_checks.oldFile = version.isEmpty() || version < QLatin1String(kTeamTypesVersion);
            const int sid = GetBlockIndex(QString::fromLatin1(kShootIdTag), m_blocks);
            if (sid < 0)
                raise(err::InvalidProcedureCall, QStringLiteral("The file has no shootid block"));
            m_shootName = m_blocks.at(sid).Name;
            m_checks.shootKey = property(m_blocks.at(sid), QString::fromLatin1(kShootIdKey));
            if (!IsRecordKey(m_checks.shootKey))
                raise(err::InvalidProcedureCall, QStringLiteral("The file's shoot key is not a record key"));
        }
    } catch (...) {
        return failed(procedure(), currentError());
    }
    return true;
}

bool Import::checkTables()
{
    try {
        for (const BlockDataSet& b : m_blocks) {
            if (b.Tag.compare(QLatin1String(kTableTag), Qt::CaseInsensitive) != 0)
                continue;
            m_plans << planTable(b, m_checks);
            checkRows(m_plans.last(), m_checks);
        }
        checkComplete(m_plans, m_checks);
        if (m_shootFile)
            checkExistingRows(m_plans, *m_checks.format, m_checks.shootKey);
    } catch (const Refusal& r) {
        return refused(r);
    } catch (...) {
        return tableFailed(QString(), currentError());
    }
    return true;
}

bool Import::load(bool replace)
{
    QString table;
    try {
        db::Transaction tx(db::Transaction::Begin::Immediate);
        // Another program may have written while the question was open.
        if (m_shootFile)
            checkExistingRows(m_plans, *m_checks.format, m_checks.shootKey);
        if (replace) {
            table = QStringLiteral("Shoot");
            db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {m_checks.shootKey});
        }
        for (const TablePlan& t : m_plans) {
            table = t.table;
            loadTable(t);
        }
        table.clear();
        tx.commit();
    } catch (const Refusal& r) {
        return refused(r);
    } catch (...) {
        return tableFailed(table, currentError());
    }
    return true;
}

bool Import::run()
{
    HourglassScope wait;
    if (!readFile() || !checkKind() || !checkTables())
        return false;
    bool replace = false;
    try {
        replace = m_shootFile
                  && db::scalar(QStringLiteral("SELECT 1 FROM Shoot WHERE gShootKey = ?"), {m_checks.shootKey}).isValid();
    } catch (...) {
        return tableFailed(QStringLiteral("Shoot"), currentError());
    }
    if (replace) {
        if (!AskYesNo(QStringLiteral("Shoot ") + rules::QuotedName(m_shootName, shootNameWidth())
                          + QStringLiteral(" already exists in your database.\r\n")
                          + QStringLiteral("If you import this shoot you will replace the copy in your database.\r\n\r\n")
                          + QStringLiteral("Click Yes if you want to replace the existing shoot data, No if you want "
                                           "to keep the existing shoot data"),
                      QStringLiteral("Shoot Data Already Exists")))
            return true;
    }
    if (!load(replace))
        return false;
    ready();
    if (m_shootFile)
        ShowInfo(QStringLiteral("Import of ") + rules::QuotedName(m_shootName, shootNameWidth()) + QStringLiteral(" data complete!"),
                 QStringLiteral("Import Complete"));
    else
        ShowInfo(QStringLiteral("Import of ") + m_path + QStringLiteral(" complete!"), QStringLiteral("Import Complete"));
    return true;
}

// The line that starts at from, without its CR LF or LF; from moves past it.
QByteArrayView nextLine(QByteArrayView bytes, qsizetype& from)
{
    const qsizetype end = bytes.indexOf('\n', from);
    QByteArrayView line = bytes.sliced(from, (end < 0 ? bytes.size() : end) - from);
    from = end < 0 ? bytes.size() : end + 1;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

} // namespace

QList<BlockDataSet> readBlocks(const QByteArray& bytes, QString* fault)
{
    // The lines of the file; a last line end closes the last line.
    QList<QByteArrayView> lines;
    for (qsizetype from = 0; from < bytes.size();)
        lines << nextLine(bytes, from);
    QList<BlockDataSet> blocks;
    qsizetype i = 0;
    auto fail = [&](const QString& why) {
        if (fault && fault->isEmpty())
            *fault = why;
    };
    while (i < lines.size()) {
        BlockDataSet b;
        const qsizetype opening = i + 1; // its line number
        const QByteArrayView written = lines.at(i++);
        const QByteArray tag = tagOfLine(written);
        b.Tag = fromCp1252(tag);
        // The block as the messages name it: its tag and the line it opens on.
        const QString writtenText =
            written.trimmed().isEmpty()
                ? QStringLiteral("that should open on line %1 (an empty line)").arg(opening)
                : QStringLiteral("%1 on line %2")
                      .arg(rules::QuotedName(fromCp1252(written.toByteArray()), kFileNameWidth))
                      .arg(opening);
        if (i + 1 >= lines.size()) {
            fail(QStringLiteral("the block %1 ends before its name and search-fields lines").arg(writtenText));
            blocks << BlockDataSet{};
            break;
        }
        bool ok1 = false;
        bool ok2 = false;
        bool whole = true;
        b.Name = nameOfLine(lines.at(i++), &ok1, &whole);
        b.SearchFields = searchFieldsOfLine(lines.at(i++), &ok2);
        if (!ok1 || !ok2) {
            fail(QStringLiteral("the block %1 has no name or search-fields line").arg(writtenText));
            b = BlockDataSet{};
        } else if (!whole) {
            fail(QStringLiteral("the name line of the block %1 holds a broken escape").arg(writtenText));
            b = BlockDataSet{};
            ok1 = false;
        }
        while (i < lines.size()) {
            const QByteArrayView l = lines.at(i++);
            if (closesBlock(l, tag)) {
                b.closed = true;
                break;
            }
            if (!isSkippedContent(l))
                b.Lines << l;
        }
        if (!b.closed && ok1 && ok2)
            fail(QStringLiteral("the block %1 (%2) has no closing tag")
                     .arg(writtenText, rules::QuotedName(b.Name, kFileNameWidth)));
        blocks << b;
    }
    if (blocks.isEmpty())
        fail(QStringLiteral("the file holds no block"));
    return blocks;
}

int GetBlockIndex(const QString& tag, const QList<BlockDataSet>& blocks)
{
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks.at(i).Tag.toLower() == tag)
            return i;
    }
    return -1;
}

bool bImportShoot(const QString& path, QString& errorText, const std::function<void()>& doneWaiting)
{
    Q_UNUSED(errorText);
    return Import(shootFileFormat(), path, doneWaiting).run();
}

bool bImportShooterData(const QString& path, QString& errorText, const std::function<void()>& doneWaiting)
{
    Q_UNUSED(errorText);
    return Import(shooterFileFormat(), path, doneWaiting).run();
}

bool importFile(const QString& path, const FileFormat& format, const std::function<void()>& doneWaiting)
{
    return Import(format, path, doneWaiting).run();
}

} // namespace vl::exchange
