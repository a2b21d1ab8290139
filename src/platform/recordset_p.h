#pragma once
// What the parts of the recordset share: the rows held in memory, the state
// behind a Recordset and the conversions between the stored, held and bound
// forms of a value. Only the recordset's own source files include this.
#include "platform/recordset.h"
#include "platform/sqlmeta.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vl::rsimpl {

[[noreturn]] void noCurrentRecord();
[[noreturn]] void closedError();

// How a column's stored values are read and written.
enum class Kind { Text, Int, Real, Bool, Date, Blob, Any };

Kind kindOf(DataType t);

// The stored ISO forms, read without the general parser.
// Dates are held as clock readings (see recordsetconvert.cpp).
QDateTime clockReading(const QDate& d, const QTime& t);
QDateTime clockReading(const QDateTime& dt);
QDateTime parseStoredDate(const QString& s);
// Dates typed or written in the program's own forms.
QDateTime parseDateText(const QString& text);
bool isWholeVariant(const QVariant& v);
// A number from a value; false when it is not one.
bool numberOf(const QVariant& v, double* real, qint64* whole, bool* isWhole);
// The form a value is held in memory for a field of this type; throws what
// the database would refuse.
QVariant convertForField(const FieldInfo& f, const QVariant& in);
// The value bound for a held one.
QVariant bindForm(const QVariant& v);
// A column of the statement's current row in the held form for its kind.
QVariant readColumn(sqlite3_stmt* st, int col, Kind kind);

// Reads the columns of rows one after another, as readColumn does; a text
// the same column held in the row before is shared with that row, not made
// again (sorted rows repeat their family names, cities and states).
class ColumnReader {
public:
    explicit ColumnReader(int columns) : m_last(size_t(columns)) {}
    QVariant read(sqlite3_stmt* st, int col, Kind kind);

private:
    struct Last {
        std::string bytes; // as the engine gave them
        QVariant value;
    };
    std::vector<Last> m_last;
};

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

} // namespace vl::rsimpl

namespace vl {

struct Recordset::Impl {
    bool open = false;
    bool disconnected = false;
    bool updatable = false;
    CursorType cursor = CursorType::Static;
    LockType lock = LockType::ReadOnly;
    QString sql;
    QVariantList params;

    QList<FieldInfo> fields;
    std::vector<rsimpl::Kind> kinds;
    std::vector<int> fieldTable; // index into tables, -1 for an expression
    QList<rsimpl::BaseTable> tables;
    QHash<QString, int> names; // case-folded name -> field

    std::vector<rsimpl::Row> rows;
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
    std::function<void()> afterWrite;

    void requireOpen() const
    {
        if (!open)
            rsimpl::closedError();
    }
    int count() const { return int(view.size()); }
    bool atBof() const { return view.empty() || pos < 0; }
    bool atEof() const { return view.empty() || (pos >= count() && !currentDeleted); }
    rsimpl::Row* currentRow()
    {
        if (currentDeleted || pos < 0 || pos >= count())
            return nullptr;
        return &rows[size_t(view[size_t(pos)])];
    }
    const rsimpl::Row* currentRow() const { return const_cast<Impl*>(this)->currentRow(); }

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
    bool termMatches(const rsimpl::Row& r, int field, const FilterTerm& t) const;
    void rebuildView();
    // Puts items (filter terms or sort keys) in place of held, their fields in
    // heldFields, then rebuilds the view and stands on its first row.
    template <class Item>
    void replaceViewTerms(QList<Item>& held, std::vector<int>& heldFields, const QList<Item>& items);
    void flushEdit();
    void writeUpdate();
    // The changed fields of the base table at index table, in field order.
    std::vector<int> changedFields(int table) const;
    void writeInsert();
};

} // namespace vl
