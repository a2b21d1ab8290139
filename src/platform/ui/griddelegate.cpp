/*
 * Paints and edits the cells of a DbGrid. Editing uses a frameless line editor, watched by the
 * grid and by this delegate's Tab handling. Painting sends check-box columns to a hand-placed
 * centred indicator and text columns to a fast path for one plain line, with anything else drawn
 * by the style. A focus frame is drawn on top of both. Toggling a check box is done in
 * editorEvent, which writes CheckStateRole to the model. The layout cache is mutable because the
 * painting methods are const.
 */
#include "platform/ui/griddelegate.h"

#include "platform/ui/dbgrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTableView>

namespace vl {

// The grid is both the Qt parent and the source of each column's check-box setting.
DbGridDelegate::DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), g(grid) {}

QWidget* DbGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* e = new QLineEdit(parent);
    e->setFrame(false);
    // With the grid filtering the editor's events, keys typed into a cell reach the grid's key
    // handling.
    e->installEventFilter(g);
    return e;
}

void DbGridDelegate::setEditorData(QWidget* editor, const QModelIndex& idx) const
{
    if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(idx.data(Qt::EditRole).toString());
}

// isModified is set only by typing, not by setText. A cell opened and left unchanged therefore
// never writes its formatted text back, for example a number shown with a display format.
void DbGridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const
{
    auto* e = qobject_cast<QLineEdit*>(editor);
    if (!e || !e->isModified())
        return;
    model->setData(idx, e->text(), Qt::EditRole);
}

void DbGridDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const
{
    // Check-box columns and text columns take separate paths, and both then get the focus frame.
    if (!g->checkBox(idx.column()))
        paintText(p, option, idx);
    else
        paintCheckBox(p, option, idx);
    paintFocus(p, option, idx);
}

void DbGridDelegate::paintText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, idx);
    // Anything but one line of plain text is the style's own to lay out.
    constexpr auto others = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration |
                            QStyleOptionViewItem::HasCheckIndicator;
    if ((opt.features & others) || opt.text.contains(QChar::LineSeparator) || opt.text.contains(QLatin1Char('\n'))) {
        QStyledItemDelegate::paint(p, option, idx);
        return;
    }
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    // Without a check box or a picture the text takes the whole cell, less
    // the margins the style keeps inside.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QString text = opt.text;
    // The cell without its text: background, selection, focus.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, widget);
    if (text.isEmpty() || textRect.width() <= 0)
        return;

    // Picks the colour group the way the style does: Disabled for a disabled cell, Inactive when
    // the window is not active.
    QPalette::ColorGroup group = (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const LaidOut& laid = laidOut(text, opt.font, textRect.width(), opt.textElideMode);
    // Placed as the style places its text: the line's height in whole
    // pixels aligned in the rectangle; across, where the line's own width
    // puts it.
    const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
    // Only the vertical alignment goes through alignedRect. The horizontal place is computed from
    // the fractional line width: right-aligned text 40.5 wide in a 94-pixel rectangle starts 53.5
    // pixels in.
    const QRect lines = QStyle::alignedRect(opt.direction, align & Qt::AlignVertical_Mask,
                                            QSize(textRect.width(), laid.height), textRect);
    qreal x = textRect.left();
    if (align & Qt::AlignRight)
        x += textRect.width() - laid.width;
    else if (align & Qt::AlignHCenter)
        x += (textRect.width() - laid.width) / 2;
    p->save();
    p->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                             : QPalette::Text));
    p->setFont(opt.font);
    // Clipping to the cell keeps text that is not elided from spilling into the next cell.
    p->setClipRect(opt.rect, Qt::IntersectClip);
    p->drawStaticText(QPointF(x, lines.top()), laid.text);
    p->restore();
}

// Cached by text, font, width and elide mode. The returned reference can move on the next insert
// or clear, so callers use it before calling again.
const DbGridDelegate::LaidOut& DbGridDelegate::laidOut(const QString& text, const QFont& font, int width,
                                                      Qt::TextElideMode mode) const
{
    LayoutKey key{text, font, width, int(mode)};
    const auto found = m_layouts.constFind(key);
    if (found != m_layouts.constEnd())
        return *found;
    // The rows in view and a few pages scrolled are kept; a grid shown long
    // and scrolled far starts over.
    if (m_layouts.size() >= 8192)
        m_layouts.clear();
    // One layout of the text; one more only where it does not fit and is
    // cut short.
    LaidOut laid;
    laid.text.setTextFormat(Qt::PlainText);
    laid.text.setPerformanceHint(QStaticText::AggressiveCaching);
    const auto prepare = [&](const QString& shown) {
        laid.text.setText(shown);
        laid.text.prepare(QTransform(), font);
        laid.width = laid.text.size().width();
    };
    prepare(text);
    // Elides only when eliding is on and the full line is wider than the space. Text 80 wide in 50
    // is laid out a second time in its shortened form.
    if (mode != Qt::ElideNone && laid.width > width)
        prepare(QFontMetrics(font).elidedText(text, mode, width));
    laid.height = int(laid.text.size().height());
    return *m_layouts.insert(std::move(key), std::move(laid));
}

// Draws only in a table view that has the focus, and only on the current row.
void DbGridDelegate::paintFocus(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const
{
    const auto* view = qobject_cast<const QTableView*>(option.widget);
    if (!view || !view->hasFocus())
        return;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid() || current.row() != idx.row())
        return;
    // The current cell, or the whole row where the current cell stands in
    // the grid's other part.
    const bool cellShown = !view->isColumnHidden(current.column());
    if (cellShown && current.column() != idx.column())
        return;
    p->save();
    // On a selected cell the frame takes the highlighted text colour, so it stays visible against
    // the selection background.
    QPen pen(option.palette.color(QPalette::Active, (option.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                           : QPalette::Highlight));
    pen.setWidth(2);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    // A one-pixel inset keeps the two-pixel pen inside the cell.
    const QRect r = option.rect.adjusted(1, 1, -1, -1);
    if (cellShown) {
        p->drawRect(r);
    } else {
        p->drawLine(r.topLeft(), r.topRight());
        p->drawLine(r.bottomLeft(), r.bottomRight());
        const QHeaderView* header = view->horizontalHeader();
        int first = -1;
        int last = -1;
        // Walks the columns in visual order, which can differ from logical order after columns are
        // moved, and notes the first and last ones shown.
        for (int v = 0; v < header->count(); ++v) {
            const int logical = header->logicalIndex(v);
            if (header->isSectionHidden(logical))
                continue;
            if (first < 0)
                first = logical;
            last = logical;
        }
        if (idx.column() == first)
            p->drawLine(r.topLeft(), r.bottomLeft());
        if (idx.column() == last)
            p->drawLine(r.topRight(), r.bottomRight());
    }
    p->restore();
}

// Draws the cell background without its indicator or text, then draws the indicator itself,
// centred by checkRect.
void DbGridDelegate::paintCheckBox(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const
{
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
    // The box gets no focus mark of its own, since paintFocus frames the cell.
    check.state &= ~QStyle::State_HasFocus;
    check.state |= state == Qt::Checked            ? QStyle::State_On
                   : state == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                   : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, p, opt.widget);
}
// Non-check-box columns get the default handling. In a check-box column, a press or double-click
// on the box is consumed so the view neither edits nor selects from it. A left-button release on
// the box, Space or Select toggles it.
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
    // Any state but Checked, including partly checked, toggles to Checked.
    const bool on = idx.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    return model->setData(idx, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
// The view is the editor's grandparent, its parent being the viewport. Closing with NoHint keeps
// the view from opening another cell. The Tab is then resent to the view with Control removed, so
// Ctrl+Tab acts like Tab.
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

// The style's indicator size centred in the cell. Painting and hit testing both use it, so a click
// lands exactly where the box is drawn.
QRect DbGridDelegate::checkRect(const QStyleOptionViewItem& option)
{
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                     style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
}

} // namespace vl
