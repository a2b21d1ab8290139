#include "platform/ui/griddelegate.h"

#include "platform/ui/dbgrid.h"

#include <QLineEdit>

namespace vl {

DbGridDelegate::DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), g(grid) {}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    e->installEventFilter(g);
    return e;
}

void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& idx) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(idx.data(Qt::EditRole).toString());
}

void DbGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e || !e->isModified())
        return;
    model->setData(idx, e->text(), Qt::EditRole);
}

} // namespace vl
