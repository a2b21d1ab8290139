/*
 * A table model over the grid's Recordset that caches one Row per record: its values, its bookmark
 * and a loaded flag. Sets of up to EagerRows records are read whole at reload; larger ones are
 * read a block at a time when rowAt first needs a row. Reading moves the recordset's cursor, so
 * each block read is wrapped in CursorKeeper. No read starts while an edit is pending; the edited
 * row's values come live from the recordset instead. Columns, flags and writes go through the
 * grid's m_columns and writeCell, and the grid calls the row and column methods to keep the cache
 * in step.
 */
#include "platform/ui/gridmodel.h"

#include "platform/gridformats.h"
#include "platform/ui/dbgrid.h"

#include <algorithm>

namespace vl {

namespace {
// Sets up to this many rows are read whole at bind; larger ones are read in
// blocks as they come into view.
constexpr int EagerRows = 2000;
// Blocks start at multiples of this size: a request for row 130 reads rows 128 to 191.
constexpr int BlockRows = 64;

// Keeps the recordset's current row across reads of other rows.
class CursorKeeper {
public:
    // The absolute position is 1-based, and 0 or less means there is no current record. In that
    // case bof tells which end the cursor stood past.
    explicit CursorKeeper(Recordset& rs) : m_rs(rs)
    {
        m_pos = rs.absolutePosition();
        m_bof = rs.bof();
    }
    // Without a position, the cursor is put back before the first or after the last record, and
    // only when there are records to move through. Errors are swallowed because a destructor must
    // not throw.
    ~CursorKeeper()
    {
        try {
            if (m_pos > 0) {
                m_rs.setAbsolutePosition(m_pos);
            } else if (m_rs.recordCount() > 0) {
                if (m_bof) {
                    m_rs.moveFirst();
                    m_rs.movePrevious();
                } else {
                    m_rs.moveLast();
                    m_rs.moveNext();
                }
            }
        } catch (const AppError&) {
        }
    }

private:
    Recordset& m_rs;
    int m_pos = 0;
    bool m_bof = false;
};
} // namespace

DbGridModel::DbGridModel(DbGrid* grid) : QAbstractTableModel(grid), g(grid) {}

void DbGridModel::reload()
{
    beginResetModel();
    m_rows.clear();
    Recordset* rs = g->m_rs;
    if (rs && rs->isOpen()) {
        // A negative record count gives an empty model. Every row starts unloaded, and small sets
        // are read at once unless an edit is pending.
        const int n = std::max(0, rs->recordCount());
        m_rows.resize(size_t(n));
        if (n > 0 && n <= EagerRows && !rs->editPending())
            readBlock(0, n);
    }
    endResetModel();
}

void DbGridModel::beginColumns(bool insert, int first, int last)
{
    if (insert)
        beginInsertColumns({}, first, last);
    else
        beginRemoveColumns({}, first, last);
}

void DbGridModel::endColumns(bool insert)
{
    if (insert)
        endInsertColumns();
    else
        endRemoveColumns();
}

void DbGridModel::insertRowAt(int r)
{
    // An out-of-range index is clamped, so -1 inserts first and anything past the end appends. The
    // new row is read when first shown.
    r = std::clamp(r, 0, int(m_rows.size()));
    beginInsertRows({}, r, r);
    m_rows.insert(m_rows.begin() + r, Row{});
    endInsertRows();
}

void DbGridModel::removeRowAt(int r)
{
    if (r < 0 || r >= int(m_rows.size()))
        return;
    beginRemoveRows({}, r, r);
    m_rows.erase(m_rows.begin() + r);
    endRemoveRows();
}

void DbGridModel::rowChanged(int r)
{
    if (r < 0 || r >= int(m_rows.size()))
        return;
    // Marks the row unloaded, so the next read of any of its cells reads its block again.
    m_rows[size_t(r)].loaded = false;
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// Reads the current row into the cache (after a store).
void DbGridModel::refreshCurrentRow()
{
    Recordset* rs = g->m_rs;
    if (!rs)
        return;
    // The 1-based position becomes a row index, so position 0 gives -1 and nothing is read. The
    // current record is read where it stands, without moving the cursor.
    const int r = rs->absolutePosition() - 1;
    if (r < 0 || r >= int(m_rows.size()))
        return;
    Row& row = m_rows[size_t(r)];
    fill(row, *rs);
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

// Answers null while the row cannot be loaded: no recordset, a pending edit, a failed read, or the
// end reached before this row. The const_cast only fills the cache.
const DbGridModel::Row* DbGridModel::rowAt(int r) const
{
    if (r < 0 || r >= int(m_rows.size()))
        return nullptr;
    const Row& row = m_rows[size_t(r)];
    if (!row.loaded) {
        Recordset* rs = g->m_rs;
        // Never move the cursor away from a pending edit.
        if (!rs || rs->editPending())
            return nullptr;
        const int start = r - r % BlockRows;
        const_cast<DbGridModel*>(this)->readBlock(start, std::min(BlockRows, int(m_rows.size()) - start));
    }
    return row.loaded ? &row : nullptr;
}

// A column with no field, or a column index out of range, shows empty. The row under a pending
// edit shows the recordset's live values, so the edit in progress is visible.
QVariant DbGridModel::rawValue(int r, int c) const
{
    if (c < 0 || c >= g->m_columns.size())
        return {};
    const int fi = g->m_columns[c].fieldIndex;
    if (fi < 0)
        return {};
    Recordset* rs = g->m_rs;
    if (rs && rs->editPending() && r == rs->absolutePosition() - 1)
        return rs->value(fi);
    const Row* row = rowAt(r);
    return row && fi < row->values.size() ? row->values[fi] : QVariant();
}

int DbGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DbGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : g->m_columns.size();
}

QVariant DbGridModel::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid())
        return {};
    const auto& col = g->m_columns[idx.column()];
    switch (role) {
    case Qt::DisplayRole:
        // A check-box column shows no text, only its indicator.
        if (col.checkBox)
            return {};
        return FormattedText(rawValue(idx.row(), idx.column()), col.numberFormat);
    case Qt::EditRole:
        return FormattedText(rawValue(idx.row(), idx.column()), col.numberFormat);
    case Qt::CheckStateRole:
        if (!col.checkBox)
            return {};
        return rawValue(idx.row(), idx.column()).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole: {
        if (col.checkBox)
            return int(Qt::AlignCenter);
        Recordset* rs = g->m_rs;
        // Columns bound to numeric fields are right-aligned, and check boxes are centred.
        if (rs && col.fieldIndex >= 0 && isNumericType(rs->field(col.fieldIndex).type))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DbGridModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (o == Qt::Horizontal)
        return section >= 0 && section < g->m_columns.size() ? g->m_columns[section].caption : QString();
    return {};
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& idx) const
{
    if (!idx.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const auto& col = g->m_columns[idx.column()];
    // Cells become editable only when the grid allows updates, the column is unlocked and it is
    // bound to a field. Check-box columns become checkable rather than editable, so no line editor
    // opens on them.
    if (g->m_allowUpdate && !col.locked && col.fieldIndex >= 0)
        f |= col.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
}

bool DbGridModel::setData(const QModelIndex& idx, const QVariant& value, int role)
{
    if (!idx.isValid())
        return false;
    QVariant v = value;
    if (role == Qt::CheckStateRole)
        v = value.toInt() == Qt::Checked;
    else if (role != Qt::EditRole)
        return false;
    return g->writeCell(idx.row(), idx.column(), v);
}

// Copies every field of the current record and its bookmark, then marks the row loaded.
void DbGridModel::fill(Row& row, Recordset& rs)
{
    const int n = rs.fieldCount();
    row.values.clear();
    row.values.reserve(n);
    for (int i = 0; i < n; ++i)
        row.values.append(rs.value(i));
    row.bookmark = rs.bookmark();
    row.loaded = true;
}

// Positions are 1-based, hence start + 1. The loop stops at the end of the set, and rows it did
// not reach stay unloaded. On an error, rows read so far stay loaded, and CursorKeeper restores
// the cursor as the stack unwinds.
void DbGridModel::readBlock(int start, int count)
{
    Recordset* rs = g->m_rs;
    if (!rs || count <= 0)
        return;
    try {
        CursorKeeper keep(*rs);
        rs->setAbsolutePosition(start + 1);
        for (int r = start; r < start + count && !rs->eof(); ++r) {
            fill(m_rows[size_t(r)], *rs);
            rs->moveNext();
        }
    } catch (const AppError&) {
        // A row that cannot be read shows empty.
    }
}

} // namespace vl
