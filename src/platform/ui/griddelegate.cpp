#include "platform/ui/griddelegate.h"

#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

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

void DbGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const
{
    if (!g->checkBox(idx.column())) {
        QStyledItemDelegate::paint(p, option, idx);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, idx);
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    const bool hasCheck = opt.features & QStyleOptionViewItem::HasCheckIndicator;
    const Qt::CheckState state = opt.checkState;
    opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
    if (!hasCheck)
        return;
    QStyleOptionViewItem check(opt);
    check.rect = checkRect(option);
    check.state &= ~QStyle::State_HasFocus;
    check.state |= state == Qt::Checked            ? QStyle::State_On
                   : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                   : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, p, opt.widget);
}
bool DbGridDelegate::editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                             const QModelIndex& idx)
{
    if (!g->checkBox(idx.column()))
        return QStyledItemDelegate::editorEvent(e, model, option, idx);
    const Qt::ItemFlags flags = model->flags(idx);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return checkRect(option).contains(static_cast<QMouseEvent*>(e)->position().toPoint());
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton || !checkRect(option).contains(me->position().toPoint()))
            return false;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        break;
    }
    default:
        return false;
    }
    const bool on = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(idx, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
bool DbGridDelegate::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* ke = static_cast<QKeyEvent*>(event);
        auto* editor = qobject_cast<QWidget*>(object);
        QWidget* view = editor && editor->parentWidget() ? editor->parentWidget()->parentWidget() : nullptr;
        if (view && (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            QKeyEvent tab(QEvent::KeyPress, ke->key(), ke->modifiers() & ~Qt::ControlModifier);
            QApplication::sendEvent(view, &tab);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QRect DbGridDelegate::checkRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

} // namespace vl
