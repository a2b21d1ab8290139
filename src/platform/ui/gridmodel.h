#pragma once
// The data-bound grid's table model: the rows of the grid's recordset seen
// through the grid's columns. Small sets are read whole at bind; larger ones
// in blocks as the rows come into view. The recordset's current row is kept
// across every read, and a row under a pending edit shows the pending values.
#include "platform/recordset.h"

#include <QAbstractTableModel>
#include <QVariant>
#include <QVariantList>
#include <vector>

namespace vl {

class DbGrid;

class DbGridModel : public QAbstractTableModel {
public:
    explicit DbGridModel(DbGrid* grid);

    struct Row {
        bool loaded = false;
        Bookmark bookmark = 0;
        QVariantList values;
    };

    // Forgets every row read and takes the recordset's row count again.
    void reload();
    void beginColumns(bool insert, int first, int last);
    void endColumns(bool insert);
    // One row more or less at r, the others as they were.
    void insertRowAt(int r);
    void removeRowAt(int r);
    // Row r is read again from the recordset when next shown.
    void rowChanged(int r);
    // Reads the current row into the cache (after a store).
    void refreshCurrentRow();
    const Row* rowAt(int r) const;
    // The cell's value as held (not formatted); invalid for Null or no field.
    QVariant rawValue(int r, int c) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& idx, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& idx) const override;
    bool setData(const QModelIndex& idx, const QVariant& value, int role) override;

private:
    void fill(Row& row, Recordset& rs);
    void readBlock(int start, int count);

    DbGrid* g;
    std::vector<Row> m_rows;
};

} // namespace vl
