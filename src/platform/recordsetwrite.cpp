// Writing: edits of the current row, new rows and deletes, through each base
// table's hidden rowid (in memory only for a disconnected recordset).
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/recordset_p.h"
#include "platform/sqlmeta.h"

#include <QStringList>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace vl {

using namespace rsimpl;

namespace {
// The error number raised for every read-only refusal in this file.
constexpr int kNotUpdatable = 3027;
} // namespace

// Commits the edit in progress. A disconnected recordset changes only memory; a connected one
// writes an INSERT or UPDATE. If a write raises, the resets below are skipped, so the edit stays
// pending. afterWrite runs only after a connected write.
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
            // The new row is appended to both rows and view, and pos moves onto it as the last
            // visible row.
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
    if (!disconnected && afterWrite)
        afterWrite();
}

// Indexes of changed fields whose base table is table. Expression fields have table -1 and never
// appear for a real table index.
std::vector<int> Recordset::Impl::changedFields(int table) const
{
    std::vector<int> out;
    for (int c = 0; c < fields.size(); ++c)
        if (changed[size_t(c)] && fieldTable[size_t(c)] == table)
            out.push_back(c);
    return out;
}

// Issues one UPDATE per base table that has changed fields, each matched by the current row's
// rowid for that table. r->values takes the pending values only after every statement has run.
void Recordset::Impl::writeUpdate()
{
    Row* r = currentRow();
    if (!r)
        noCurrentRecord();
    sqlite3* h = sqlmeta::requireHandle();
    int statements = 0;
    for (int t = 0; t < tables.size(); ++t)
        if (!changedFields(t).empty())
            ++statements;
    // One statement is atomic by itself; more share a transaction.
    std::optional<db::Transaction> tx;
    if (statements > 1)
        tx.emplace();
    for (int t = 0; t < tables.size(); ++t) {
        const std::vector<int> columns = changedFields(t);
        if (columns.empty())
            continue;
        // The cache key names the table and the exact set of changed columns, so the same
        // combination reuses its prepared statement. Example: table 1 with columns 2 and 130 gives
        // "1U" followed by bytes 2,0 and then 2,1, since 130 & 0x7f is 2 and 130 >> 7 is 1.
        QByteArray key;
        QVariantList values;
        for (int c : columns) {
            key += char(c & 0x7f);
            key += char(c >> 7);
            values << bindForm(pending[size_t(c)]);
        }
        // No base row (the missing side of an outer join): nothing to update.
        if (tables[t].rowidColumn < 0 || r->rowids.empty() || r->rowids[size_t(t)] == 0)
            raise(kNotUpdatable, QStringLiteral("Cannot update. Database or object is read-only."));
        // The rowid is bound last, to match the trailing "rowid = ?".
        values << QVariant(qlonglong(r->rowids[size_t(t)]));
        key.prepend(QByteArray::number(t) + 'U');
        sqlite3_stmt* st = writes.get(h, key, [&] {
            QStringList sets;
            for (int c : columns)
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

// Inserts the new row into each base table inside one transaction. It then reads each inserted row
// back, so defaults and generated keys reach the recordset. Finally it appends the row, with its
// rowids, and makes it current.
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
        for (int c : changedFields(t)) {
            cols << sqlmeta::quoteIdentifier(fields[c].baseColumn);
            binds << bindForm(pending[size_t(c)]);
        }
        // With several tables, a table with no values set is skipped and its rowid stays 0.
        // Example: a join where only Orders columns were set inserts into Orders alone. A single
        // table with nothing set still gets a DEFAULT VALUES row.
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
        // Read straight after the step, before any other insert on the handle can change it.
        rowids[size_t(t)] = sqlite3_last_insert_rowid(h);
        any = true;

        // Read the row back: defaults and made keys.
        QStringList readCols;
        std::vector<int> readFields;
        // Every field of this table is read back, not only the changed ones.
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
    // This can only happen when every table was skipped, i.e. several tables and no value set.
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

void Recordset::setValue(const QString& name, const QVariant& value)
{
    setValue(d->require(name), value);
}

// A connected recordset refuses fields without Updatable, such as expressions or fields of tables
// without a hidden rowid; a disconnected one accepts any field. The first change on a row copies
// the current values into pending and starts InProgress. In Add mode, pending was already sized by
// addNew.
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

// Any edit in progress is written first, then the new row starts with every value null and nothing
// marked changed.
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

// Does nothing when no edit is in progress.
void Recordset::update()
{
    d->requireOpen();
    d->flushEdit();
}

// A row being added was never put into rows, so discarding pending undoes it completely.
void Recordset::cancelUpdate()
{
    d->requireOpen();
    d->mode = EditMode::None;
    d->pending.clear();
    d->changed.clear();
}

void Recordset::setAfterWrite(std::function<void()> written)
{
    d->afterWrite = std::move(written);
}

EditMode Recordset::editMode() const
{
    return d->mode;
}

// In Add mode, this just abandons the new row. Otherwise a connected recordset deletes the current
// row's base rows in every table, or only in onlyTable, within one transaction. A name that
// matches no table raises ItemNotFound.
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
    // pos is left as it is, so after the erase it indexes the row that followed; currentDeleted
    // records that the current row was removed.
    d->view.erase(d->view.begin() + d->pos);
    d->currentDeleted = true;
}

} // namespace vl
