#pragma once
// The one description of the database layout: every table in order, each
// column's name, kind, defined size, required flag and default, the primary
// keys, indexes, relations and the built-in rows. The starting database, the
// upgrade chain, the data layer, the exchange files and the tests all read it.
//
// Declared column types (what PRAGMA table_info reports):
//   Guid          GUID                 record key text "{8-4-4-4-12}", 38 characters
//   Text(n)       TEXT(n)              a CHECK refuses more than n characters
//   Memo          TEXT                 long text, no limit
//   Byte          BYTE
//   Integer       SMALLINT
//   Long          INTEGER              (LONG is read as Long as well)
//   Single        SINGLE
//   Double        DOUBLE               the Floating columns
//   Currency      CURRENCY
//   Boolean       BOOLEAN              0/1, never null, default 0
//   Date          DATETIME             ISO text "yyyy-MM-dd[ HH:mm:ss]"
//   AutoIncrement INTEGER PRIMARY KEY AUTOINCREMENT
// Text and key columns compare without regard to case (COLLATE NOCASE).
#include "platform/textrules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace vl::catalog {

enum class Kind { Guid, Text, Memo, Byte, Integer, Long, Single, Double, Currency, Boolean, Date, AutoIncrement };
// Where a table comes from: the starting database, the upgrade chain, or the
// operation that makes it on first use.
enum class Origin { Base, Upgrade, FirstUse };
enum class OnDelete { Cascade, Refuse };

struct Column {
    QString name;
    Kind kind = Kind::Text;
    int size = 0;          // defined size of Text columns (38 for keys); 0 otherwise
    bool required = false; // NOT NULL
    QString defaultSql;    // the DEFAULT expression as SQL, empty when none
    int step = 0;          // the upgrade step that adds the column; 0 when it comes with its table
    int widenedStep = 0;   // the upgrade step that widens an older, narrower column to size; 0 when none
    int position = 0;      // 0-based, in table order
};

struct Index {
    QString name;    // the database's name: table, "_", the index's own name
    QString column;  // one column each
};

struct Relation {
    QString name;
    QString column;       // in this (the child) table
    QString parentTable;
    QString parentColumn;
    OnDelete onDelete = OnDelete::Cascade;
    int step = 0;         // the upgrade step that adds it; 0 when it comes with its table
};

struct Table {
    QString name;
    Origin origin = Origin::Base;
    int step = 0;          // the upgrade step that creates an Upgrade table
    bool exchanged = false;
    bool workTable = false;
    QList<Column> columns;
    QStringList primaryKey; // empty when the table has none
    QList<Index> indexes;   // plain (non-unique) indexes
    QList<Relation> relations;

    const Column* column(const QString& name) const;
    int indexOf(const QString& name) const; // -1 when missing
    QStringList columnNames(bool withAdded = true) const;
};

struct BuiltInRow {
    QString table;
    QStringList columns;
    QVariantList values;
};

// Number of Agg/AggAbbrev pairs of ComboAggReport: the most member aggs
// a combination agg can be reported with.
constexpr int kComboAggPairs = 12;

// All tables, in the order of the layout description.
const QList<Table>& tables();
// Case-insensitive lookups; null when missing.
const Table* table(const QString& name);
const Column* column(const QString& table, const QString& column);
// The same for program code that names a table or column of the layout:
// one that is missing raises DatabaseFailure.
const Table& requireTable(const QString& name);
const Column& requireColumn(const Table& t, const QString& column);

// The declared type of a column, as above.
QString declaredType(const Column& c);
// Reads kind and size back from a declared type. autoIncrement tells an
// AUTOINCREMENT key from a plain Long.
Kind kindFromDeclaredType(const QString& declared, int* size = nullptr, bool autoIncrement = false);
QString kindName(Kind k);
// The whole numbers a column of the kind holds (Byte 0 to 255, Integer 16
// bits, Long and AutoIncrement 32 bits); none for a kind that holds no whole
// numbers.
std::optional<rules::WholeRange> wholeRange(Kind k);

// The expression that makes a new record key (upper-case hex from randomblob).
QString newKeySql();

// Data definition made from the description.
QString columnSql(const Table& t, const Column& c);
// CREATE TABLE with the columns that come with the table, or with every
// column when withAdded; under another name for a rebuild.
QString createTableSql(const Table& t, bool withAdded, const QString& asName = {});
// CREATE INDEX statements of the indexes whose column is in columns.
QStringList createIndexSql(const Table& t, const QStringList& columns);
QString addColumnSql(const Table& t, const Column& c);
// Runs the definitions in the open database (they throw AppError): the
// table with its indexes, as createTableSql; one added column.
void createTable(const Table& t, bool withAdded);
void addColumn(const Table& t, const Column& c);

// The stored view ComboAggEquipmentList.
QString equipmentViewSql();

// Rows the upgrade chain adds.
const QList<BuiltInRow>& teamTypeRows();   // the six built-in team types, in order
const QList<BuiltInRow>& aggTypeRows();    // the twelve agg types of the starting database, in order
const QList<BuiltInRow>& reportRows();     // the two rows of the chain, in order
BuiltInRow emailTargetRow();
BuiltInRow archiveEmailTargetRow();
extern const char* const kFourManTeamsKey;

// The live layout of the open database (PRAGMA table_info), in column order.
struct LiveColumn {
    QString name;
    QString declaredType;
    Kind kind = Kind::Text;
    int size = 0;
    bool required = false;
    QString defaultSql;
    bool primaryKey = false;
    int position = 0;
};
QList<LiveColumn> liveColumns(const QString& table);
bool liveTableExists(const QString& table);

} // namespace vl::catalog
