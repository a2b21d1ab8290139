// Reading: the fields' metadata from the statement and the database, the
// rows with each base table's hidden rowid, and the bookmarks kept across a
// requery.
#include "platform/recordset.h"
#include "platform/recordset_p.h"
#include "platform/sqlmeta.h"
#include "platform/sqlshape.h"

#include <QHash>
#include <limits>
#include <sqlite3.h>
#include <vector>

namespace vl {

using namespace rsimpl;

// Fills fields, kinds and fieldTable in step, one entry per visible result column, so a column
// index means the same in all three. A column that traces back to a base table gets that table's
// index in tables, and the table is appended when it is new. Any other column gets -1. tables is
// not cleared here; readAll clears it before a fresh describe.
void Recordset::Impl::describe(sqlite3* h, sqlite3_stmt* st, int visible)
{
    fields.clear();
    kinds.clear();
    fieldTable.clear();
    for (int i = 0; i < visible; ++i) {
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        // Both names are null when the column is an expression rather than a table column, and
        // such a column takes the else branch below.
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
            // A column in the primary key is treated as non-nullable even without NOT NULL. When
            // the lookup fails, the field is marked nullable, the same as an expression.
            if (sqlite3_table_column_metadata(h, schema, tab, col, &declared, &coll, &notNull, &primaryKey, &autoInc) ==
                SQLITE_OK) {
                // The statement's own declared type wins; the table's declared type only fills in
                // when the statement gives none.
                if (!decl)
                    decl = declared;
                if (!notNull && !primaryKey)
                    f.attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
                if (primaryKey)
                    f.attributes |= fieldattr::Key;
            } else {
                f.attributes |= fieldattr::IsNullable | fieldattr::MayBeNull;
            }
            // Table names match case-insensitively, so "Orders" and "orders" share one entry.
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
            // typeFromDeclared also sets definedSize and isLong through its pointers.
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
    // Example: two joined tables each giving a column "ID" count 2, so each becomes "<table>.ID"
    // by base table name. Two expressions with the same name have no base table and keep the
    // duplicate.
    for (const FieldInfo& f : fields)
        seen[f.name.toCaseFolded()] += 1;
    for (FieldInfo& f : fields)
        if (seen.value(f.name.toCaseFolded()) > 1 && !f.baseTable.isEmpty())
            f.name = f.baseTable + QLatin1Char('.') + f.baseColumn;
    // Runs after the renaming, so it sees the final names.
    buildNames();
}

// With keepBookmarks false, the metadata is rebuilt and every row gets a new bookmark. With it
// true, the fields and tables of the previous read are kept as they are, and the old bookmarks are
// carried over to the matching rows.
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
    // Only an updatable recordset with at least one base table tries the rewrite. Example: 3
    // visible columns over tables Orders and Items insert ", <q>.rowid AS "__vl_rowid0" ,
    // <q>.rowid AS "__vl_rowid1" " at fromPos, giving 5 columns. Orders' rowid lands at column 3
    // and Items' at column 4.
    if (updatable && !tables.isEmpty()) {
        const sqlmeta::SelectShape shape = sqlmeta::readShape(sql);
        if (shape.fromPos > 0) {
            QString extra;
            for (int t = 0; t < tables.size(); ++t) {
                // The qualifier comes from shape.qual, keyed by the lowercased table name; it
                // falls back to the table name itself.
                const QString q = shape.qual.value(tables[t].name.toLower(), tables[t].name);
                extra += QStringLiteral(", %1.rowid AS \"__vl_rowid%2\" ").arg(sqlmeta::quoteIdentifier(q)).arg(t);
            }
            QString rewritten = sql;
            rewritten.insert(shape.fromPos, extra);
            // The rewrite is kept only when it prepares, adds exactly one column per table, and
            // each added column reports the expected table, in order. Otherwise hidden stays 0, no
            // rowids are read, and no field becomes Updatable.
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
    // The rowid-carrying statement replaces the plain one; parameters are bound afterwards because
    // they belong to whichever statement is finally used.
    if (keyed) {
        st = std::move(keyed);
    }
    st.bindAll(params);

    // Old bookmarks are found by the first table's rowid when rowids are read, otherwise by
    // position among the rows not deleted. A rowid of 0 means no base row and is never used as a
    // key.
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
    ColumnReader reader(nf);
    while (st.step()) {
        Row r;
        r.values.reserve(size_t(nf));
        for (int c = 0; c < nf; ++c)
            r.values.push_back(reader.read(st.get(), c, kinds[size_t(c)]));
        if (hidden > 0) {
            r.rowids.resize(size_t(hidden));
            for (int t = 0; t < hidden; ++t)
                r.rowids[size_t(t)] = sqlite3_column_int64(st.get(), visible + t);
        }
        if (keepBookmarks) {
            // Example: old rows with first rowids 7 and 9 held bookmarks 1 and 2. A requery
            // returning 9 and 12 gives 9 bookmark 2, and gives 12 the next new bookmark, since its
            // lookup yields 0.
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

    // Only a fresh read settles the types left Empty by describe. The first non-null value
    // decides: 5 gives Integer, 5000000000 (outside 32 bits) gives BigInt, a double gives Double
    // and bytes give LongVarBinary. Text, or a column that is all null, stays VarWChar.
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
            // The column's kind becomes Any whatever type was settled.
            kinds[size_t(c)] = Kind::Any;
        }
        // A field is Fixed unless its kind is Text or Blob. It is Updatable only when its base
        // table got a hidden rowid column, i.e. the rewrite above succeeded.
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

} // namespace vl
