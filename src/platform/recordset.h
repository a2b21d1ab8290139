#pragma once
// Recordsets over the shared connection.
//
// The windows and procedures of the program read and write rows through this
// class, the way they would through a data-access recordset: separate BOF and
// EOF flags, moves, record count, bookmarks, client-side filter, sort and
// find, field metadata taken from the database itself, and updates that go
// by each base table's hidden rowid.
//
// Cursor kinds:
//  - ForwardOnly: read-only, rows read as the cursor moves; no count, no
//    moving back.
//  - Static: all rows read at open and the statement finished (nothing stays
//    active to block a later DROP or ALTER). Read-only unless the lock says
//    otherwise.
//  - Keyset: like Static, but updatable: setValue/update/addNew/deleteCurrent
//    write to the base tables. Lock kinds other than ReadOnly only mean
//    "updatable" (one connection, one thread).
//  - Disconnected (createDisconnected / disconnectedCopy): rows in memory,
//    writable, never written back.
//
// Null is an invalid QVariant. Numbers come back as qlonglong or double,
// booleans as bool, dates as QDateTime, text as QString.
// Every failure throws AppError (number and the database's description,
// never the SQL text or a bound value).
#include "platform/apperror.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

namespace vl {

enum class CursorType { ForwardOnly, Keyset, Dynamic, Static };
enum class LockType { ReadOnly, Pessimistic, Optimistic, BatchOptimistic };

// The data-access type numbers the program tests.
enum class DataType : int {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    Boolean = 11,
    Decimal = 14,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Guid = 72,
    Binary = 128,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarWChar = 202,
    LongVarWChar = 203,
    LongVarBinary = 205,
};

bool isNumericType(DataType t);
bool isDateType(DataType t);
bool isTextType(DataType t);
// A value held in one of the integer or floating-point types (not bool).
bool isNumberVariant(const QVariant& v);

namespace fieldattr {
constexpr int Updatable = 0x4;
constexpr int UnknownUpdatable = 0x8;
constexpr int Fixed = 0x10;
constexpr int IsNullable = 0x20; // the bit the exchange reader tests
constexpr int MayBeNull = 0x40;
constexpr int Long = 0x80;
constexpr int RowId = 0x100;
constexpr int Key = 0x8000;
} // namespace fieldattr

struct FieldInfo {
    QString name;       // as the query names it; a name a join repeats comes back "Table.Column"
    QString baseTable;  // the column's table; empty for an expression
    QString baseColumn; // the column's name in that table
    DataType type = DataType::VarWChar;
    int definedSize = 0; // characters for text (0 when unlimited), bytes for numbers
    int attributes = 0;
    bool isNullable() const { return (attributes & fieldattr::IsNullable) != 0; }
};

// One term of a client-side filter or find. Terms of a filter are ANDed.
struct FilterTerm {
    enum Kind {
        NumberEquals, // the field's number equals the value
        DateEquals,   // the field's date (day) equals the value's
        TextPrefix,   // case-blind text prefix; ' and ’ are equal; wildcards are literal
        TextEquals,   // case-blind text equality, same apostrophe rule
        IsNull,       // the field is Null (value unused)
    };
    QString field;
    Kind kind = TextEquals;
    QVariant value;
};

struct SortKey {
    QString field;
    bool ascending = true; // Nulls first when ascending, last when descending
};

using Bookmark = qint64;

enum class EditMode { None, InProgress, Add };

class Recordset {
public:
    Recordset();
    ~Recordset();
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    // Opens the statement with its bound values on the shared connection.
    void open(const QString& sql, const QVariantList& params = {}, CursorType cursor = CursorType::Static,
              LockType lock = LockType::ReadOnly);
    // A writable in-memory recordset with these fields and no rows.
    static Recordset createDisconnected(const QList<FieldInfo>& fields);
    // The rows seen through the current filter and sort, in memory, writable.
    Recordset disconnectedCopy() const;
    bool isOpen() const;
    void close();
    // Reads the rows again; keeps filter and sort, and the current row when it
    // is still there (else the first).
    void requery();

    bool bof() const;
    bool eof() const;
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows); // relative to the current row
    // Rows seen through the filter; -1 for a forward-only cursor.
    int recordCount() const;
    // 1-based position among the visible rows; 0 at BOF or EOF.
    int absolutePosition() const;
    void setAbsolutePosition(int position);
    // A row's identity, kept across filter, sort and requery.
    Bookmark bookmark() const;
    void setBookmark(Bookmark bookmark);

    int fieldCount() const;
    const QList<FieldInfo>& fields() const;
    const FieldInfo& field(int index) const;
    const FieldInfo& field(const QString& name) const; // throws ItemNotFound
    int fieldIndex(const QString& name) const;         // case-blind; -1 when missing
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }

    // The current row's value (the pending one while an edit is under way).
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    // The value as text: empty for Null, dates and numbers in DefaultText form.
    QString text(const QString& name) const;
    bool isNull(const QString& name) const;

    // Editing: setValue starts an edit of the current row (or fills the row
    // that addNew began). The value is converted to the column's type and
    // refused as the database would refuse it (text in a number column, a
    // number out of range, text longer than the defined size).
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);
    // Begins a new row; only the columns given a value are inserted, so the
    // database's defaults and made keys apply; the row is read back after
    // update().
    void addNew();
    // Writes the pending edit or new row. On failure it throws and the
    // pending row stays pending, so a corrected second update writes once.
    void update();
    void cancelUpdate();
    // Runs each time a pending edit or new row has been written to the
    // database (by update() or by a move that stores it), with the written
    // row current; never for a disconnected recordset. open() and close()
    // take it away. It may read this recordset, which must then stay where
    // it is (not be moved).
    void setAfterWrite(std::function<void()> written);
    EditMode editMode() const;
    bool editPending() const { return editMode() != EditMode::None; }
    // Deletes the current row from its base tables (every table of a join
    // unless one is named).
    void deleteCurrent(const QString& onlyTable = {});

    // The rows held in memory alone (nothing is read or written in the
    // database), for a list that follows a change it knows of without
    // reading every row again. insertRowFrom puts a copy of the current row
    // of another recordset with the same fields in before the visible row at
    // position (1-based; past the last it goes at the end) and stands on it;
    // under a sort or filter it takes the place they give it. forgetCurrent
    // takes the current row out; the next row is then current (EOF after the
    // last). Neither is allowed while an edit is pending.
    void insertRowFrom(int position, const Recordset& from);
    void forgetCurrent();

    // Client-side filter and sort over the rows read.
    void setFilter(const QList<FilterTerm>& terms);
    void clearFilter();
    const QList<FilterTerm>& filter() const;
    void setSort(const QList<SortKey>& keys); // stable
    // From the current row (the next one when skipCurrent) forward; on no
    // match the recordset is at EOF and the answer is false.
    bool find(const FilterTerm& term, bool skipCurrent = false);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The order the database sorts values of one column in: Null first, then
// numbers by value, then text in the order of names (CompareNames, the
// connection's NAMEORDER collation that name sorts ask for). Negative, zero
// or positive.
int CompareAsDatabaseSorts(const QVariant& a, const QVariant& b);

// The one text form of a value "as the platform writes it by default": Null
// empty, booleans "True"/"False", whole numbers without decimals, other
// numbers with a point and no trailing zeros, dates "M/d/yyyy" and date-times
// "M/d/yyyy h:mm:ss AP". Never the machine's locale.
QString DefaultText(const QVariant& value);

} // namespace vl
