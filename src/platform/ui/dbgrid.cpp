#include "platform/ui/dbgrid.h"

#include "platform/errorlog.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMetaMethod>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <vector>

namespace vl {

namespace {
constexpr int TwipsPerPx = 15;
// Sets up to this many rows are read whole at bind; larger ones are read in
// blocks as they come into view.
constexpr int EagerRows = 2000;
constexpr int BlockRows = 64;

QString formatValue(const QVariant& v, const QString& format)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (format.isEmpty())
        return DefaultText(v);
    const QString upper = format.toUpper();
    if (upper.contains(QLatin1String("YYYY")) || upper.contains(QLatin1String("DD"))) {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return DefaultText(v);
        QString f = format;
        f.replace(QLatin1String("YYYY"), QLatin1String("yyyy"), Qt::CaseInsensitive);
        f.replace(QLatin1String("DD"), QLatin1String("dd"), Qt::CaseInsensitive);
        f.replace(QLatin1String("mm"), QLatin1String("MM"));
        return dt.toString(f);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok || v.typeId() == QMetaType::QString)
        return DefaultText(v);
    if (upper == QLatin1String("FIXED"))
        return QString::number(d, 'f', 2);
    if (upper == QLatin1String("PERCENT"))
        return QString::number(d * 100, 'f', 2) + QLatin1Char('%');
    const int point = format.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        int decimals = 0;
        for (int i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
        QString s = QString::number(d, 'f', decimals);
        // A format without a digit before the point drops the leading zero.
        if (!format.left(point).contains(QLatin1Char('0')) && s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (!format.left(point).contains(QLatin1Char('0')) && s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
        return s;
    }
    return DefaultText(v);
}

// Keeps the recordset's current row across reads of other rows.
class CursorKeeper {
public:
    explicit CursorKeeper(Recordset& rs) : m_rs(rs)
    {
        m_pos = rs.absolutePosition();
        m_bof = rs.bof();
    }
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

// ---------------------------------------------------------------- model

class DbGridModel : public QAbstractTableModel {
public:
    explicit DbGridModel(DbGrid* grid) : QAbstractTableModel(grid), g(grid) {}

    struct Row {
        bool loaded = false;
        Bookmark bookmark = 0;
        QVariantList values;
    };

    void reload()
    {
        beginResetModel();
        m_rows.clear();
        Recordset* rs = g->m_rs;
        if (rs && rs->isOpen()) {
            const int n = std::max(0, rs->recordCount());
            m_rows.resize(size_t(n));
            if (n > 0 && n <= EagerRows && !rs->editPending())
                readBlock(0, n);
        }
        endResetModel();
    }

    void beginColumns(bool insert, int first, int last)
    {
        if (insert)
            beginInsertColumns({}, first, last);
        else
            beginRemoveColumns({}, first, last);
    }
    void endColumns(bool insert)
    {
        if (insert)
            endInsertColumns();
        else
            endRemoveColumns();
    }

    void rowChanged(int r)
    {
        if (r < 0 || r >= int(m_rows.size()))
            return;
        m_rows[size_t(r)].loaded = false;
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }

    // Reads the current row into the cache (after a store).
    void refreshCurrentRow()
    {
        Recordset* rs = g->m_rs;
        if (!rs)
            return;
        const int r = rs->absolutePosition() - 1;
        if (r < 0 || r >= int(m_rows.size()))
            return;
        Row& row = m_rows[size_t(r)];
        fill(row, *rs);
        emit dataChanged(index(r, 0), index(r, columnCount() - 1));
    }

    const Row* rowAt(int r) const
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

    QVariant rawValue(int r, int c) const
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

    Bookmark bookmarkAt(int r) const
    {
        const Row* row = rowAt(r);
        return row ? row->bookmark : 0;
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : g->m_columns.size(); }

    QVariant data(const QModelIndex& idx, int role) const override
    {
        if (!idx.isValid())
            return {};
        const auto& col = g->m_columns[idx.column()];
        switch (role) {
        case Qt::DisplayRole:
            if (col.checkBox)
                return {};
            return formatValue(rawValue(idx.row(), idx.column()), col.numberFormat);
        case Qt::EditRole:
            return formatValue(rawValue(idx.row(), idx.column()), col.numberFormat);
        case Qt::CheckStateRole:
            if (!col.checkBox)
                return {};
            return rawValue(idx.row(), idx.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole: {
            if (col.checkBox)
                return int(Qt::AlignCenter);
            Recordset* rs = g->m_rs;
            if (rs && col.fieldIndex >= 0 && isNumericType(rs->field(col.fieldIndex).type))
                return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (o == Qt::Horizontal)
            return section >= 0 && section < g->m_columns.size() ? g->m_columns[section].caption : QString();
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& idx) const override
    {
        if (!idx.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const auto& col = g->m_columns[idx.column()];
        if (g->m_allowUpdate && !col.locked && col.fieldIndex >= 0)
            f |= col.checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex& idx, const QVariant& value, int role) override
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

private:
    void fill(Row& row, Recordset& rs)
    {
        const int n = rs.fieldCount();
        row.values.clear();
        row.values.reserve(n);
        for (int i = 0; i < n; ++i)
            row.values.append(rs.value(i));
        row.bookmark = rs.bookmark();
        row.loaded = true;
    }

    void readBlock(int start, int count)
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

    DbGrid* g;
    std::vector<Row> m_rows;
};

// A plain line editor for every editable cell; keys typed into it reach the
// grid's key events.
class DbGridDelegate : public QStyledItemDelegate {
public:
    DbGridDelegate(DbGrid* grid) : QStyledItemDelegate(grid), g(grid) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        e->installEventFilter(g);
        return e;
    }
    void setEditorData(QWidget* editor, const QModelIndex& idx) const override
    {
        if (auto* e = qobject_cast<QLineEdit*>(editor))
            e->setText(idx.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override
    {
        auto* e = qobject_cast<QLineEdit*>(editor);
        if (!e || !e->isModified())
            return;
        model->setData(idx, e->text(), Qt::EditRole);
    }

    // A check-box column shows its box centred in the cell, and a click on
    // the box (or Space) toggles it.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& idx) const override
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
    bool editorEvent(QEvent* e, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& idx) override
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
    static QRect checkRect(const QStyleOptionViewItem& option)
    {
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        const QSize size(style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget),
                         style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget));
        return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, option.rect);
    }

private:
    DbGrid* g;
};

// ---------------------------------------------------------------- grid

DbGrid::DbGrid(QWidget* parent) : QWidget(parent)
{
    m_model = new DbGridModel(this);
    m_selection = new QItemSelectionModel(m_model, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->hide();
    outer->addWidget(m_caption);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    outer->addLayout(row, 1);
    for (int s = 0; s < 2; ++s) {
        auto* v = new QTableView(this);
        v->setObjectName(QStringLiteral("split%1").arg(s));
        v->setModel(m_model);
        v->setSelectionModel(m_selection);
        auto* delegate = new DbGridDelegate(this);
        m_delegate[s] = delegate;
        v->setItemDelegate(delegate);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
        v->setWordWrap(false);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->horizontalHeader()->setSectionsClickable(true);
        v->horizontalHeader()->setHighlightSections(false);
        v->installEventFilter(this);
        connect(v, &QTableView::doubleClicked, this, [this] { emit dblClick(); });
        connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            emit headClick(section);
            if (m_headerSort)
                sortBy(section);
        });
        m_views[s] = v;
        row->addWidget(v, s == 0 ? 0 : 1);
    }
    // One vertical position for both splits.
    connect(m_views[0]->verticalScrollBar(), &QScrollBar::valueChanged, m_views[1]->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_views[1]->verticalScrollBar(), &QScrollBar::valueChanged, m_views[0]->verticalScrollBar(),
            &QScrollBar::setValue);
    connect(m_selection, &QItemSelectionModel::currentChanged, this, &DbGrid::onCurrentChanged);
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::onFocusChanged);
    m_views[1]->hide();
    for (int s = 0; s < 2; ++s)
        applySplitSettings(s);
}

DbGrid::~DbGrid()
{
    disconnect(qApp, nullptr, this, nullptr);
    // The views read the columns while they go: they go first.
    for (auto*& v : m_views) {
        v->removeEventFilter(this);
        delete v;
        v = nullptr;
    }
    delete m_selection;
    delete m_model;
}

void DbGrid::setDataSource(Recordset* rs)
{
    m_rs = rs;
    m_sortColumn = -1;
    if (m_rs && m_rs->isOpen() && m_columns.isEmpty()) {
        for (const auto& f : m_rs->fields())
            addColumn(f.name, f.name);
    }
    rebind();
}

void DbGrid::rebind()
{
    ++m_guard;
    resolveFields();
    m_model->reload();
    applyColumns();
    --m_guard;
    syncFromRecordset();
}

void DbGrid::resolveFields()
{
    for (auto& c : m_columns)
        c.fieldIndex = (m_rs && m_rs->isOpen() && !c.dataField.isEmpty()) ? m_rs->fieldIndex(c.dataField) : -1;
}

void DbGrid::applyColumns()
{
    for (int s = 0; s < 2; ++s) {
        QTableView* v = m_views[s];
        for (int c = 0; c < m_columns.size(); ++c) {
            bool visible = m_columns[c].visible[s];
            if (m_splitCount == 2)
                visible = visible && (s == 0 ? c < m_leftColumns : c >= m_leftColumns);
            else if (s == 1)
                visible = false;
            v->setColumnHidden(c, !visible);
            v->setColumnWidth(c, std::max(0, int(std::lround(m_columns[c].widthTwips / TwipsPerPx))));
        }
    }
    layoutSplits();
}

void DbGrid::layoutSplits()
{
    m_views[1]->setVisible(m_splitCount == 2);
    QTableView* left = m_views[0];
    if (m_splitCount == 2) {
        int w = left->frameWidth() * 2 + (left->verticalHeader()->isVisible() ? left->verticalHeader()->width() : 0);
        for (int c = 0; c < m_columns.size(); ++c)
            if (!left->isColumnHidden(c))
                w += left->columnWidth(c);
        left->setFixedWidth(w);
        left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        left->setMinimumWidth(0);
        left->setMaximumWidth(QWIDGETSIZE_MAX);
        left->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void DbGrid::applySplitSettings(int s)
{
    QTableView* v = m_views[s];
    const auto& st = m_split[s];
    switch (st.marquee) {
    case HighlightRow:
    case HighlightRowRaiseCell:
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    case NoMarquee:
        v->setSelectionBehavior(QAbstractItemView::SelectItems);
        v->setSelectionMode(QAbstractItemView::NoSelection);
        break;
    default:
        v->setSelectionBehavior(QAbstractItemView::SelectItems);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    }
    v->verticalHeader()->setVisible(st.recordSelectors);
    v->horizontalHeader()->setStretchLastSection(st.extendRightColumn);
    v->horizontalHeader()->setHighlightSections(st.allowColSelect);
    QPalette p = v->palette();
    const QPalette base = palette();
    if (m_marqueeUnique && m_splitCount == 2) {
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Inactive, QPalette::Base));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, base.color(QPalette::Inactive, QPalette::Text));
    } else {
        p.setColor(QPalette::Inactive, QPalette::Highlight, base.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   base.color(QPalette::Active, QPalette::HighlightedText));
    }
    v->setPalette(p);
    if (m_splitCount == 2)
        layoutSplits();
}

void DbGrid::setAllowUpdate(bool on)
{
    m_allowUpdate = on; // the views ask for the cells' flags as they need them
}

void DbGrid::setMarqueeUnique(bool on)
{
    m_marqueeUnique = on;
    applySplitSettings(0);
    applySplitSettings(1);
}

void DbGrid::setCaption(const QString& caption)
{
    m_caption->setText(caption);
    m_caption->setVisible(!caption.isEmpty());
}

QString DbGrid::caption() const
{
    return m_caption->text();
}

// ---------------------------------------------------------------- columns

void DbGrid::insertColumn(int at, const QString& dataField, const QString& caption)
{
    at = std::clamp(at, 0, int(m_columns.size()));
    Column c;
    c.dataField = dataField;
    c.caption = caption;
    c.fieldIndex = (m_rs && m_rs->isOpen() && !dataField.isEmpty()) ? m_rs->fieldIndex(dataField) : -1;
    m_model->beginColumns(true, at, at);
    m_columns.insert(at, c);
    m_model->endColumns(true);
    applyColumns();
}

void DbGrid::removeColumn(int at)
{
    if (at < 0 || at >= m_columns.size())
        vl::raise(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    m_model->beginColumns(false, at, at);
    m_columns.removeAt(at);
    m_model->endColumns(false);
    applyColumns();
}

void DbGrid::clearColumns()
{
    if (m_columns.isEmpty())
        return;
    m_model->beginColumns(false, 0, m_columns.size() - 1);
    m_columns.clear();
    m_model->endColumns(false);
}

int DbGrid::columnIndex(const QString& dataField) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].dataField.compare(dataField, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

#define VL_CHECK_COL(c)                                                                                              \
    if ((c) < 0 || (c) >= m_columns.size())                                                                          \
    vl::raise(err::ItemNotFound, QStringLiteral("Item not found in this collection."))

void DbGrid::setDataField(int col, const QString& field)
{
    VL_CHECK_COL(col);
    m_columns[col].dataField = field;
    m_columns[col].fieldIndex = (m_rs && m_rs->isOpen() && !field.isEmpty()) ? m_rs->fieldIndex(field) : -1;
    emit m_model->dataChanged(m_model->index(0, col), m_model->index(m_model->rowCount() - 1, col));
}

QString DbGrid::dataField(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].dataField;
}

void DbGrid::setColumnCaption(int col, const QString& caption)
{
    VL_CHECK_COL(col);
    m_columns[col].caption = caption;
    emit m_model->headerDataChanged(Qt::Horizontal, col, col);
}

QString DbGrid::columnCaption(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].caption;
}

void DbGrid::setColumnVisible(int col, bool visible, int split)
{
    VL_CHECK_COL(col);
    if (split < 0) {
        m_columns[col].visible[0] = m_columns[col].visible[1] = visible;
    } else {
        m_columns[col].visible[std::clamp(split, 0, 1)] = visible;
    }
    applyColumns();
}

bool DbGrid::columnVisible(int col, int split) const
{
    VL_CHECK_COL(col);
    return m_columns[col].visible[std::clamp(split, 0, 1)];
}

void DbGrid::setColumnWidth(int col, double twips)
{
    VL_CHECK_COL(col);
    m_columns[col].widthTwips = std::max(0.0, twips);
    applyColumns();
}

double DbGrid::columnWidth(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].widthTwips;
}

void DbGrid::setNumberFormat(int col, const QString& format)
{
    VL_CHECK_COL(col);
    m_columns[col].numberFormat = format;
    emit m_model->dataChanged(m_model->index(0, col), m_model->index(m_model->rowCount() - 1, col));
}

QString DbGrid::numberFormat(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].numberFormat;
}

void DbGrid::setCheckBox(int col, bool on)
{
    VL_CHECK_COL(col);
    m_columns[col].checkBox = on;
    emit m_model->dataChanged(m_model->index(0, col), m_model->index(m_model->rowCount() - 1, col));
}

bool DbGrid::checkBox(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].checkBox;
}

void DbGrid::setColumnLocked(int col, bool locked)
{
    VL_CHECK_COL(col);
    m_columns[col].locked = locked;
}

bool DbGrid::columnLocked(int col) const
{
    VL_CHECK_COL(col);
    return m_columns[col].locked;
}

QVariant DbGrid::cellValue(int col) const
{
    VL_CHECK_COL(col);
    const int r = row();
    if (r < 0)
        vl::raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return m_model->rawValue(r, col);
}

QString DbGrid::cellText(int col) const
{
    return formatValue(cellValue(col), m_columns[col].numberFormat);
}

bool DbGrid::setCellValue(int col, const QVariant& value)
{
    VL_CHECK_COL(col);
    const int r = row();
    if (r < 0)
        vl::raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return writeCell(r, col, value);
}

bool DbGrid::writeCell(int r, int c, const QVariant& value)
{
    if (!m_rs || c < 0 || c >= m_columns.size() || m_columns[c].fieldIndex < 0)
        return false;
    if (r != row() && !goToRow(r, c, false))
        return false;
    const int fi = m_columns[c].fieldIndex;
    QVariant v = value;
    if (v.typeId() == QMetaType::QString) {
        const QString text = v.toString();
        const DataType t = m_rs->field(fi).type;
        if (text.isEmpty() && !isTextType(t)) {
            v = QVariant();
        } else if (isDateType(t)) {
            for (const char* f : {"M/d/yyyy", "M/d/yy", "yyyy-MM-dd"}) {
                const QDate d = QDate::fromString(text, QString::fromLatin1(f));
                if (d.isValid()) {
                    v = d;
                    break;
                }
            }
        }
    }
    const QVariant old = m_model->rawValue(r, c);
    bool cancel = false;
    emit beforeColUpdate(c, old, cancel);
    if (cancel)
        return false;
    try {
        m_rs->setValue(fi, v);
    } catch (const AppError& e) {
        reportUpdateError(e.number(), e.description());
        return false;
    }
    emit m_model->dataChanged(m_model->index(r, 0), m_model->index(r, m_columns.size() - 1));
    emit afterColUpdate(c);
    return true;
}

// ---------------------------------------------------------------- splits

void DbGrid::setSplits(int count, int leftColumns)
{
    m_splitCount = std::clamp(count, 1, 2);
    m_leftColumns = std::max(0, leftColumns);
    applySplitSettings(0);
    applySplitSettings(1);
    applyColumns();
}

void DbGrid::setSplitSize(int leftColumns)
{
    m_leftColumns = std::max(0, leftColumns);
    applyColumns();
}

#define VL_SPLIT(s) m_split[std::clamp((s), 0, 1)]

void DbGrid::setMarqueeStyle(int s, MarqueeStyle style)
{
    VL_SPLIT(s).marquee = style;
    applySplitSettings(std::clamp(s, 0, 1));
    syncFromRecordset();
}
DbGrid::MarqueeStyle DbGrid::marqueeStyle(int s) const { return VL_SPLIT(s).marquee; }
void DbGrid::setRecordSelectors(int s, bool on)
{
    VL_SPLIT(s).recordSelectors = on;
    applySplitSettings(std::clamp(s, 0, 1));
}
bool DbGrid::recordSelectors(int s) const { return VL_SPLIT(s).recordSelectors; }
void DbGrid::setPartialRightColumn(int s, bool on) { VL_SPLIT(s).partialRightColumn = on; }
bool DbGrid::partialRightColumn(int s) const { return VL_SPLIT(s).partialRightColumn; }
void DbGrid::setExtendRightColumn(int s, bool on)
{
    VL_SPLIT(s).extendRightColumn = on;
    applySplitSettings(std::clamp(s, 0, 1));
}
bool DbGrid::extendRightColumn(int s) const { return VL_SPLIT(s).extendRightColumn; }
void DbGrid::setAllowColSelect(int s, bool on)
{
    VL_SPLIT(s).allowColSelect = on;
    applySplitSettings(std::clamp(s, 0, 1));
}
bool DbGrid::allowColSelect(int s) const { return VL_SPLIT(s).allowColSelect; }

QTableView* DbGrid::view(int s) const
{
    return m_views[std::clamp(s, 0, 1)];
}

// ---------------------------------------------------------------- position

int DbGrid::rowCount() const
{
    return m_model->rowCount();
}

int DbGrid::visibleRows() const
{
    QTableView* v = m_views[m_currentSplit];
    const int h = v->verticalHeader()->defaultSectionSize();
    return h > 0 ? std::max(0, v->viewport()->height() / h) : 0;
}

int DbGrid::row() const
{
    if (!m_rs || !m_rs->isOpen() || m_rs->bof() || m_rs->eof())
        return -1;
    return m_rs->absolutePosition() - 1;
}

void DbGrid::setRow(int r)
{
    goToRow(r, col(), false);
}

int DbGrid::col() const
{
    const QModelIndex cur = m_selection->currentIndex();
    return cur.isValid() ? cur.column() : m_lastCol;
}

void DbGrid::setCol(int c)
{
    goToRow(row(), c, false);
}

void DbGrid::setSplit(int s)
{
    m_currentSplit = std::clamp(s, 0, m_splitCount - 1);
    m_views[m_currentSplit]->setFocus();
}

QVariant DbGrid::bookmark() const
{
    if (row() < 0)
        return {};
    return QVariant::fromValue<qlonglong>(m_rs->bookmark());
}

int DbGrid::firstRow() const
{
    return m_views[0]->rowAt(0);
}

void DbGrid::setFirstRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    m_views[0]->verticalScrollBar()->setValue(r);
    m_views[1]->verticalScrollBar()->setValue(r);
}

void DbGrid::moveRelative(int rows)
{
    if (!m_rs || !m_rs->isOpen())
        return;
    const int n = rowCount();
    int cur = row();
    if (cur < 0)
        cur = m_rs->eof() ? n : -1;
    goToRow(std::clamp(cur + rows, -1, n), col(), false);
}

void DbGrid::moveFirst()
{
    if (rowCount() > 0)
        goToRow(0, col(), false);
}

void DbGrid::moveLast()
{
    if (rowCount() > 0)
        goToRow(rowCount() - 1, col(), false);
}

void DbGrid::syncFromRecordset()
{
    setViewCurrent(row(), col() < 0 ? 0 : col());
}

void DbGrid::setViewCurrent(int r, int c)
{
    ++m_guard;
    if (r >= 0 && r < rowCount()) {
        const int cc = std::clamp(c, 0, std::max(0, int(m_columns.size()) - 1));
        const QModelIndex idx = m_model->index(r, cc);
        const auto flags = QItemSelectionModel::ClearAndSelect |
                           (m_split[m_currentSplit].marquee == HighlightRow ||
                                    m_split[m_currentSplit].marquee == HighlightRowRaiseCell
                                ? QItemSelectionModel::Rows
                                : QItemSelectionModel::NoUpdate);
        m_selection->setCurrentIndex(idx, flags);
        for (int s = 0; s < m_splitCount; ++s)
            m_views[s]->scrollTo(m_model->index(r, s == m_currentSplit ? cc : 0));
        m_lastCol = cc;
    } else {
        m_selection->clearCurrentIndex();
        m_selection->clearSelection();
    }
    --m_guard;
}

void DbGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (m_guard)
        return;
    const int r = current.isValid() ? current.row() : -1;
    const int c = current.isValid() ? current.column() : (previous.isValid() ? previous.column() : -1);
    // The view already moved; goToRow puts it back when the move is refused.
    if (!goToRow(r, c, true))
        setViewCurrent(row(), previous.isValid() ? previous.column() : col());
}

bool DbGrid::storePending()
{
    if (!m_rs || !m_rs->editPending())
        return true;
    try {
        m_rs->update();
    } catch (const AppError& e) {
        reportUpdateError(e.number(), e.description());
        return false;
    }
    m_model->refreshCurrentRow();
    return true;
}

bool DbGrid::goToRow(int r, int c, bool fromView)
{
    if (!m_rs || !m_rs->isOpen()) {
        if (!fromView)
            setViewCurrent(-1, c);
        return true;
    }
    const int n = rowCount();
    const int curRow = row();
    const int curCol = col();
    if (r == curRow && c == curCol) {
        if (!fromView)
            setViewCurrent(r, c);
        return true;
    }
    bool cancel = false;
    emit beforeRowColChange(cancel);
    if (cancel)
        return false;
    const QVariant lastBookmark = bookmark();
    if (r != curRow) {
        if (!storePending())
            return false;
        try {
            if (r < 0) {
                if (n > 0) {
                    m_rs->moveFirst();
                    m_rs->movePrevious();
                }
            } else if (r >= n) {
                if (n > 0) {
                    m_rs->moveLast();
                    m_rs->moveNext();
                }
            } else {
                m_rs->setAbsolutePosition(r + 1);
            }
        } catch (const AppError& e) {
            reportUpdateError(e.number(), e.description());
            return false;
        }
    }
    if (!fromView || row() < 0)
        setViewCurrent(row(), c);
    m_lastCol = c;
    emit rowColChange(lastBookmark, curCol);
    return true;
}

bool DbGrid::dataChanged() const
{
    return m_rs && m_rs->isOpen() && m_rs->editPending();
}

void DbGrid::update()
{
    // A cell editor still open hands its text over first.
    for (int s = 0; s < 2; ++s)
        if (auto* editor = m_views[s]->viewport()->findChild<QLineEdit*>())
            emit m_delegate[s]->commitData(editor);
    if (!m_rs || !m_rs->editPending())
        return;
    m_rs->update();
    m_model->refreshCurrentRow();
}

void DbGrid::reportUpdateError(int number, const QString& description)
{
    if (isSignalConnected(QMetaMethod::fromSignal(&DbGrid::updateFailed))) {
        emit updateFailed(number, description);
        return;
    }
    ErrorInfo e{number, description};
    HandleError(QStringLiteral("DbGrid"), QStringLiteral("Update"), e);
}

void DbGrid::sortBy(int c)
{
    if (!m_rs || !m_rs->isOpen() || c < 0 || c >= m_columns.size() || m_columns[c].fieldIndex < 0)
        return;
    if (!storePending())
        return;
    m_sortAscending = (m_sortColumn == c) ? !m_sortAscending : true;
    m_sortColumn = c;
    const bool hadRow = row() >= 0;
    const Bookmark bm = hadRow ? m_rs->bookmark() : 0;
    m_rs->setSort({SortKey{m_rs->field(m_columns[c].fieldIndex).name, m_sortAscending}});
    if (hadRow)
        m_rs->setBookmark(bm);
    rebind();
    for (int s = 0; s < 2; ++s) {
        m_views[s]->horizontalHeader()->setSortIndicatorShown(true);
        m_views[s]->horizontalHeader()->setSortIndicator(c, m_sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

// ---------------------------------------------------------------- events

bool DbGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && !m_keyGuard) {
        // A key the cell editor left goes on to its view: it was seen already.
        for (auto* v : m_views)
            if (watched == v && v->viewport()->findChild<QLineEdit*>())
                return QWidget::eventFilter(watched, event);
        auto* ke = static_cast<QKeyEvent*>(event);
        int key = ke->key();
        emit keyDown(key, int(ke->modifiers()));
        if (key == 0)
            return true;
        const QString text = ke->text();
        if (!text.isEmpty() && text[0].unicode() >= 8 && !(ke->modifiers() & Qt::ControlModifier)) {
            int ascii = text[0].unicode();
            const int original = ascii;
            emit keyPress(ascii);
            if (ascii == 0)
                return true;
            if (ascii != original) {
                QKeyEvent changed(QEvent::KeyPress, 0, ke->modifiers(), QString(QChar(ascii)));
                ++m_keyGuard;
                QApplication::sendEvent(watched, &changed);
                --m_keyGuard;
                return true;
            }
        }
    } else if (event->type() == QEvent::FocusIn) {
        for (int s = 0; s < 2; ++s)
            if (watched == m_views[s])
                m_currentSplit = s;
    }
    return QWidget::eventFilter(watched, event);
}

void DbGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    Q_UNUSED(old);
    const bool isIn = now && (now == this || isAncestorOf(now));
    if (m_hasFocus && !isIn) {
        m_hasFocus = false;
        emit lostFocus();
    } else if (isIn) {
        m_hasFocus = true;
    }
}

int DbGrid::widthTwips() const
{
    return width() * TwipsPerPx;
}

void DbGrid::setWidthTwips(int twips)
{
    resize(std::max(0, twips / TwipsPerPx), height());
}

#undef VL_CHECK_COL
#undef VL_SPLIT

} // namespace vl
