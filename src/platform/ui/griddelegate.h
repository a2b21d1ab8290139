#pragma once
// The data-bound grid's cell editor: a plain line editor for every editable
// cell; keys typed into it reach the grid's key events.
#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace vl {

class DbGrid;

class DbGridDelegate : public QStyledItemDelegate {
public:
    DbGridDelegate(DbGrid* grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override;
    void setEditorData(QWidget* editor, const QModelIndex& idx) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override;
    // A check-box column shows its box centred in the cell, and a click on
    // the box (or Space) toggles it. While a view has the focus, its current
    // cell is framed, or its current row where the current cell stands in
    // the grid's other part.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const override;
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& idx) override;

    static QRect checkRect(const QStyleOptionViewItem& option);

protected:
    // Tab in an open cell hands its text over, closes the cell and goes on
    // to the next control, as Tab in the grid does: it never opens the next cell.
    bool eventFilter(QObject* editor, QEvent* event) override;

private:
    // A cell's text as the style lays it out (the same place, colour and
    // elision), from a layout made once for each text, width and font.
    void paintText(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const;
    struct LaidOut {
        QStaticText text;
        qreal width = 0; // of the line
        int height = 0;
    };
    const LaidOut& laidOut(const QString& text, const QFont& font, int width, Qt::TextElideMode mode) const;
    void paintCheckBox(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const;
    void paintFocus(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const;
    DbGrid* g;
    struct LayoutKey {
        QString text;
        QFont font;
        int width = 0;
        int mode = 0;
        bool operator==(const LayoutKey& o) const
        {
            return width == o.width && mode == o.mode && text == o.text && font == o.font;
        }
        friend size_t qHash(const LayoutKey& k, size_t seed = 0)
        {
            return qHashMulti(seed, k.text, k.font, k.width, k.mode);
        }
    };
    mutable QHash<LayoutKey, LaidOut> m_layouts;
};

} // namespace vl
