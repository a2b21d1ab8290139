#include "platform/ui/dbgrid.h"

#include "platform/errorlog.h"
#include "platform/gridformats.h"
#include "platform/messages.h"
#include "platform/ui/griddelegate.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/windowfocus.h"

#include <QAbstractItemDelegate>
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
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace vl {

namespace {
constexpr int TwipsPerPx = 15;

// A key that opens, empties or ticks the current cell of a view, or types
// into it.
bool changesCell(const QKeyEvent* ke)
{
    if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (ke->key()) {
    case Qt::Key_F2:
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
    case Qt::Key_Space:
        return true;
    default:
        return !ke->text().isEmpty() && ke->text()[0].isPrint();
    }
}

// Ctrl+Tab in a grid's view goes to the next control, as Tab does. The
// client area of the main window takes Ctrl+Tab for itself (it steps through
// the child windows) before the view sees it, so this filter stands in front
// of it: it is put first again whenever a key comes to a view.
class CtrlTabLeaves : public QObject {
public:
    static void putFirst()
    {
        static CtrlTabLeaves* filter = new CtrlTabLeaves(qApp);
        qApp->removeEventFilter(filter);
        qApp->installEventFilter(filter);
    }

protected:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* ke = static_cast<QKeyEvent*>(event);
        if ((ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) || !(ke->modifiers() & Qt::ControlModifier))
            return false;
        // An open cell editor stands on the view's viewport: the key is the
        // cell's Tab (the cell closes, then the focus moves on).
        auto* editor = qobject_cast<QLineEdit*>(watched);
        QWidget* viewport = editor ? editor->parentWidget() : nullptr;
        auto* view = qobject_cast<QTableView*>(viewport ? viewport->parentWidget() : watched);
        if (!view || !qobject_cast<DbGrid*>(view->parentWidget()))
            return false;
        // Straight on, as a Tab: the client area would take it too while
        // Ctrl is down.
        QKeyEvent plain(QEvent::KeyPress, ke->key(), ke->modifiers() & ~Qt::ControlModifier);
        if (editor)
            QApplication::sendEvent(editor, &plain);
        else
            static_cast<QObject*>(view)->event(&plain);
        return true;
    }
};
} // namespace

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
        // The delegate's commit and close reach the view only for an editor
        // the view still holds open: Enter queues them, and by the time they
        // come the grid may have moved on and the view closed the editor.
        QObject::disconnect(delegate, SIGNAL(commitData(QWidget*)), v, nullptr);
        QObject::disconnect(delegate, SIGNAL(closeEditor(QWidget*,QAbstractItemDelegate::EndEditHint)), v, nullptr);
        connect(delegate, &QAbstractItemDelegate::commitData, this, [this, s](QWidget* editor) {
            if (editor && editor == openEditor(s))
                QMetaObject::invokeMethod(m_views[s], "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        });
        connect(delegate, &QAbstractItemDelegate::closeEditor, this,
                [this, s](QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
                    if (editor && editor == openEditor(s))
                        QMetaObject::invokeMethod(m_views[s], "closeEditor", Qt::DirectConnection,
                                                  Q_ARG(QWidget*, editor),
                                                  Q_ARG(QAbstractItemDelegate::EndEditHint, hint));
                });
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
        v->setWordWrap(false);
        // Tab leaves the grid for the window's next control; the row keys
        // move the rows.
        v->setTabKeyNavigation(false);
        v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
        v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        v->horizontalHeader()->setSectionsClickable(true);
        v->horizontalHeader()->setHighlightSections(false);
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
        // The headers' viewports only for their window becoming active or
        // inactive.
        for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader()})
            h->viewport()->installEventFilter(this);
        connect(v, &QTableView::doubleClicked, this, [this] { emit dblClick(); });
        connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
            emit headClick(section);
            if (m_headerSort)
                sortBy(section);
        });
        m_views[s] = v;
        row->addWidget(v, s == 0 ? 0 : 1);
    }
    // One vertical position for both splits. With one split the other view
    // stands hidden at a size of its own: its range must not hold the
    // shown one back.
    for (int s = 0; s < 2; ++s)
        connect(m_views[s]->verticalScrollBar(), &QScrollBar::valueChanged, this, [this, s](int value) {
            if (m_splitCount == 2)
                m_views[1 - s]->verticalScrollBar()->setValue(value);
        });
    // The scrolling part's horizontal scroll bar comes and goes with its
    // width: the fixed part follows (alignSplits).
    m_views[1]->horizontalScrollBar()->installEventFilter(this);
    for (QTableView* v : m_views)
        connect(v->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
            alignSplits();
            if (m_keepOnRange)
                keepRowShownLater();
        });
    connect(m_selection, &QItemSelectionModel::currentChanged, this, &DbGrid::onCurrentChanged);
    // The focus frame follows the current cell and row: only the row it
    // leaves and the row it comes to are painted again.
    connect(m_selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& was) {
                for (QTableView* v : m_views) {
                    updateRow(v, was.row());
                    updateRow(v, now.row());
                }
            });
    // The current row stands where the screen shows it, also after a move
    // the view made itself (it has scrolled to the row by then).
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this] { keepRowShown(); });
    // The column each part showed current last, for the focus coming back
    // to that part.
    connect(m_selection, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now) {
        if (now.isValid())
            for (int s = 0; s < 2; ++s)
                if (!m_views[s]->isColumnHidden(now.column()))
                    m_splitCol[s] = now.column();
    });
    connect(qApp, &QApplication::focusChanged, this, &DbGrid::onFocusChanged);
    m_views[1]->hide();
    for (int s = 0; s < 2; ++s)
        applySplitSettings(s);
}

DbGrid::~DbGrid()
{
    disconnect(qApp, nullptr, this, nullptr);
    // The views read the columns while they go: they go first.
    m_views[1]->horizontalScrollBar()->removeEventFilter(this);
    for (auto* v : m_views) {
        disconnect(v->verticalScrollBar(), nullptr, this, nullptr);
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
        for (QHeaderView* h : {v->horizontalHeader(), v->verticalHeader()})
            h->viewport()->removeEventFilter(this);
    }
    // A view's slot is emptied before the view goes: what its children tell
    // the grid on their way out then meets no half-deleted view.
    for (auto*& v : m_views) {
        QTableView* going = v;
        v = nullptr;
        delete going;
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

void DbGrid::rowInserted(int row)
{
    ++m_guard;
    m_model->insertRowAt(row);
    --m_guard;
}

void DbGrid::rowRemoved(int row)
{
    ++m_guard;
    m_model->removeRowAt(row);
    --m_guard;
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
        left->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    alignSplits();
}

void DbGrid::alignSplits()
{
    if (!m_views[0] || !m_views[1])
        return;
    QTableView* left = m_views[0];
    QTableView* right = m_views[1];
    if (m_splitCount != 2) {
        left->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        return;
    }
    // What the work below changes comes back here; it is done again then.
    if (m_aligning) {
        m_alignAgain = true;
        return;
    }
    ++m_aligning;
    for (int pass = 0; pass < 4; ++pass) {
        m_alignAgain = false;
        // The rows start at one height: the headers are as high as the higher.
        QHeaderView* heads[2] = {left->horizontalHeader(), right->horizontalHeader()};
        const int head = std::max(heads[0]->sizeHint().height(), heads[1]->sizeHint().height());
        for (QHeaderView* h : heads)
            if (h->minimumHeight() != head) {
                h->setMinimumHeight(head);
                QMetaObject::invokeMethod(h->parentWidget(), "updateGeometries", Qt::DirectConnection);
            }
        // And end at one height: the fixed part, whose columns always show
        // whole, shows an empty horizontal scroll bar where the scrolling
        // part shows its own. Both then hold the same rows and scroll alike.
        const auto policy =
            right->horizontalScrollBar()->isVisibleTo(right) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
        if (left->horizontalScrollBarPolicy() != policy)
            left->setHorizontalScrollBarPolicy(policy);
        // One vertical position, the scrolling part's (its scroll bar shows).
        QScrollBar* rs = right->verticalScrollBar();
        QScrollBar* ls = left->verticalScrollBar();
        if (ls->value() != rs->value())
            ls->setValue(rs->value());
        if (!m_alignAgain)
            break;
    }
    --m_aligning;
}

bool DbGrid::editsIn(int s) const
{
    if (!m_allowUpdate)
        return false;
    for (int c = 0; c < m_columns.size(); ++c)
        if (!m_views[s]->isColumnHidden(c) && !m_columns[c].locked && m_columns[c].fieldIndex >= 0)
            return true;
    return false;
}

int DbGrid::shownColumn(int s) const
{
    QTableView* v = m_views[s];
    const int last = m_splitCol[s];
    if (last >= 0 && last < m_columns.size() && !v->isColumnHidden(last))
        return last;
    QHeaderView* h = v->horizontalHeader();
    for (int i = 0; i < h->count(); ++i) {
        const int c = h->logicalIndex(i);
        if (!v->isColumnHidden(c))
            return c;
    }
    return -1;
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

DbGrid::Column& DbGrid::column(int col)
{
    return const_cast<Column&>(std::as_const(*this).column(col));
}

const DbGrid::Column& DbGrid::column(int col) const
{
    if (col < 0 || col >= m_columns.size())
        vl::raise(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    return m_columns[col];
}

void DbGrid::columnDataChanged(int col)
{
    emit m_model->dataChanged(m_model->index(0, col), m_model->index(m_model->rowCount() - 1, col));
}

int DbGrid::requireRow() const
{
    const int r = row();
    if (r < 0)
        vl::raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    return r;
}

void DbGrid::setDataField(int col, const QString& field)
{
    Column& c = column(col);
    c.dataField = field;
    c.fieldIndex = (m_rs && m_rs->isOpen() && !field.isEmpty()) ? m_rs->fieldIndex(field) : -1;
    columnDataChanged(col);
}

QString DbGrid::dataField(int col) const
{
    return column(col).dataField;
}

void DbGrid::setColumnCaption(int col, const QString& caption)
{
    column(col).caption = caption;
    emit m_model->headerDataChanged(Qt::Horizontal, col, col);
}

QString DbGrid::columnCaption(int col) const
{
    return column(col).caption;
}

void DbGrid::setColumnVisible(int col, bool visible, int split)
{
    Column& c = column(col);
    if (split < 0) {
        c.visible[0] = c.visible[1] = visible;
    } else {
        c.visible[std::clamp(split, 0, 1)] = visible;
    }
    applyColumns();
}

bool DbGrid::columnVisible(int col, int split) const
{
    return column(col).visible[std::clamp(split, 0, 1)];
}

void DbGrid::setColumnWidth(int col, double twips)
{
    column(col).widthTwips = std::max(0.0, twips);
    applyColumns();
}

double DbGrid::columnWidth(int col) const
{
    return column(col).widthTwips;
}

void DbGrid::setNumberFormat(int col, const QString& format)
{
    column(col).numberFormat = format;
    columnDataChanged(col);
}

QString DbGrid::numberFormat(int col) const
{
    return column(col).numberFormat;
}

void DbGrid::setCheckBox(int col, bool on)
{
    column(col).checkBox = on;
    columnDataChanged(col);
}

bool DbGrid::checkBox(int col) const
{
    return column(col).checkBox;
}

void DbGrid::setColumnLocked(int col, bool locked)
{
    column(col).locked = locked;
}

QVariant DbGrid::cellValue(int col) const
{
    column(col); // an unknown column raises before a missing row
    return m_model->rawValue(requireRow(), col);
}

QString DbGrid::cellText(int col) const
{
    return FormattedText(cellValue(col), m_columns[col].numberFormat);
}

bool DbGrid::setCellValue(int col, const QVariant& value)
{
    column(col); // an unknown column raises before a missing row
    return writeCell(requireRow(), col, value);
}

bool DbGrid::writeCell(int r, int c, const QVariant& value)
{
    if (!m_rs || c < 0 || c >= m_columns.size() || m_columns[c].fieldIndex < 0)
        return false;
    if (r != row() && !goToRow(r, c, false))
        return false;
    const int fi = m_columns[c].fieldIndex;
    QVariant v = value;
    if (v.typeId() == QMetaType::QString)
        v = CellTextValue(v.toString(), m_rs->field(fi).type);
    const QVariant old = m_model->rawValue(r, c);
    bool cancel = false;
    m_editValue = v;
    emit beforeColUpdate(c, old, cancel);
    v = m_editValue;
    m_editValue = QVariant();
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
    // The rows the screen shows: where the window is cut off by the area it
    // stands in, fewer than the view holds.
    const int height = v->isVisible() ? shownPart(v->viewport()).height() : v->viewport()->height();
    return h > 0 ? std::max(0, height / h) : 0;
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
        keepRowShown();
        m_lastCol = cc;
    } else {
        m_selection->clearCurrentIndex();
        m_selection->clearSelection();
        // An open cell editor closes with that and gives the focus back to
        // its view, which makes its first cell current: the grid keeps no
        // row current, and its column stays the one it had.
        if (m_selection->currentIndex().isValid()) {
            m_selection->clearCurrentIndex();
            m_selection->clearSelection();
        }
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

void DbGrid::refreshRow(int r)
{
    // An open cell editor the user has typed into keeps his text.
    struct Typed {
        QLineEdit* editor;
        QString text;
        int cursor;
    };
    QList<Typed> typed;
    for (int s = 0; s < 2; ++s)
        if (QLineEdit* e = openEditor(s); e && e->isModified() && m_views[s]->currentIndex().row() == r)
            typed.append({e, e->text(), e->cursorPosition()});
    m_model->rowChanged(r);
    for (const Typed& t : typed)
        if (t.editor->text() != t.text) {
            t.editor->setText(t.text);
            t.editor->setCursorPosition(t.cursor);
            t.editor->setModified(true);
        }
}

QLineEdit* DbGrid::openEditor(int s) const
{
    QTableView* v = m_views[s];
    return qobject_cast<QLineEdit*>(v->indexWidget(v->currentIndex()));
}

void DbGrid::commitEditor()
{
    for (int s = 0; s < 2; ++s) {
        QLineEdit* editor = openEditor(s);
        if (!editor || !editor->isModified())
            continue;
        // The view's own commit: it knows the cell the editor stands on.
        QMetaObject::invokeMethod(m_views[s], "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        editor->setModified(false);
    }
}

void DbGrid::discardEditor()
{
    for (int s = 0; s < 2; ++s)
        if (QLineEdit* editor = openEditor(s)) {
            editor->clear();
            editor->setModified(false);
        }
}

void DbGrid::update()
{
    // A cell editor still open hands its text over first.
    commitEditor();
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
    if (!m_views[0] || !m_views[1])
        return false;
    const bool isView = watched == m_views[0] || watched == m_views[1];
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
        for (QTableView* v : m_views)
            for (QWidget* viewport :
                 {v->viewport(), v->horizontalHeader()->viewport(), v->verticalHeader()->viewport()})
                if (watched == viewport)
                    return keepPaintOnActivation(viewport, event);
    }
    // The parts' viewports and the scroll bar are watched for their size
    // and their showing only (keys an editor leaves pass the viewport).
    if (watched == m_views[0]->viewport() || watched == m_views[1]->viewport() ||
        watched == m_views[1]->horizontalScrollBar()) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
            alignSplits();
        if (event->type() == QEvent::Resize)
            keepRowShownLater();
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride && (isView || qobject_cast<QLineEdit*>(watched)))
        CtrlTabLeaves::putFirst(); // the key press follows
    if (event->type() == QEvent::KeyPress && isView) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab go to the next or previous control (Ctrl+Tab too,
        // see CtrlTabLeaves).
        if (ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab)
            return false;
    }
    if (event->type() == QEvent::KeyPress && !m_keyGuard) {
        // A key the open cell editor left goes on to its view: it was seen
        // already. An editor that is closed and waits for its deletion holds
        // no key.
        for (int s = 0; s < 2; ++s)
            if (watched == m_views[s] && openEditor(s))
                return QWidget::eventFilter(watched, event);
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key that changes the text of an open cell (a paste too) comes to
        // a cell on the screen: one the wheel scrolled away comes back first.
        for (int s = 0; s < 2; ++s)
            if (QLineEdit* editor = openEditor(s);
                editor && watched == editor && (changesCell(ke) || ke->matches(QKeySequence::Paste)))
                revealCurrent(m_views[s]);
        // Where the view does not show the current cell (it stands in the
        // grid's other part), the keys that change a cell do nothing: the
        // cell would change unseen. Where the grid edits cells, a character
        // the window lets through and a key that opens a cell are refused
        // with a beep, as wherever a typed key reaches no cell (the scrolling
        // part makes a cell of its own current as it takes the focus, so
        // there that is rare).
        const int viewSplit = watched == m_views[1] ? 1 : 0;
        if (isView && changesCell(ke)) {
            const QModelIndex cur = m_selection->currentIndex();
            if (cur.isValid() && static_cast<QTableView*>(watched)->isColumnHidden(cur.column())) {
                if (viewSplit == 1 && editsIn(1)) {
                    messages().beep();
                } else if (viewSplit == 0 && m_splitCount == 2 && editsIn(1) && !ke->text().isEmpty() &&
                           ke->text()[0].isPrint() && !(ke->modifiers() & Qt::AltModifier)) {
                    int ascii = ke->text()[0].unicode();
                    emit keyPress(ascii);
                    if (ascii != 0)
                        messages().beep();
                }
                return true;
            }
            // A key that opens or empties the cell: the cell comes on the
            // screen first (a character once the window has let it through).
            if (cur.isValid() && (ke->text().isEmpty() || !ke->text()[0].isPrint()) &&
                (m_model->flags(cur) & Qt::ItemIsEditable))
                revealCurrent(static_cast<QTableView*>(watched));
        }
        int key = ke->key();
        emit keyDown(key, int(ke->modifiers()));
        if (key == 0)
            return true;
        // Ctrl+Home and Ctrl+End would change the row: the row keys are the
        // arrows, the Page keys and what the window adds. In an open cell
        // they take the cell and close it; the row stays.
        if ((key == Qt::Key_Home || key == Qt::Key_End) && (ke->modifiers() & Qt::ControlModifier)) {
            if (isView)
                return true;
            for (int s = 0; s < 2; ++s) {
                QLineEdit* editor = openEditor(s);
                if (!editor || watched != editor)
                    continue;
                commitEditor();
                QMetaObject::invokeMethod(m_views[s], "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                          Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
                return true;
            }
        }
        const QString text = ke->text();
        // Escape is the window's (it closes it) and no typed character.
        if (!text.isEmpty() && text[0].unicode() >= 8 && key != Qt::Key_Escape &&
            !(ke->modifiers() & Qt::ControlModifier)) {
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
            // Typing where no cell opens for it never searches the rows (a
            // search would move the current row); Space still ticks a box.
            if (isView && ascii != ' ' && text[0].isPrint() && !(ke->modifiers() & Qt::AltModifier)) {
                // In the scrolling part, where cells are edited, a key that
                // reaches no cell is refused with a beep.
                const QModelIndex cur = m_selection->currentIndex();
                if (!cur.isValid() || !(m_model->flags(cur) & Qt::ItemIsEditable)) {
                    if (viewSplit == 1 && m_splitCount == 2 && editsIn(1))
                        messages().beep();
                    return true;
                }
                revealCurrent(static_cast<QTableView*>(watched));
            }
        }
    } else if ((event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) && isView) {
        // The focus frame comes and goes with the focus, in the current row.
        updateRow(static_cast<QTableView*>(watched), m_selection->currentIndex().row());
    }
    if (event->type() == QEvent::FocusIn && isView) {
        for (int s = 0; s < 2; ++s)
            if (watched == m_views[s])
                m_currentSplit = s;
        // The scrolling part, where cells are edited, taking the focus while
        // the current cell stands in the fixed part makes a cell of its own
        // current, in the same row: the one it showed last, else its first.
        // What is typed next goes where the user sees it. (The fixed part
        // taking the focus shows the current row and leaves the cell.)
        if (m_currentSplit == 1 && m_splitCount == 2 && !m_guard && row() >= 0 && col() >= 0 &&
            m_views[1]->isColumnHidden(col()) && editsIn(1)) {
            const int c = shownColumn(1);
            if (c >= 0)
                goToRow(row(), c, false);
        }
        // A view that takes the focus with no row current makes its first
        // cell current; the grid keeps no row current.
        if (row() < 0 && !m_guard) {
            ++m_guard;
            watched->event(event);
            --m_guard;
            setViewCurrent(-1, col());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DbGrid::revealCurrent(QTableView* v)
{
    const QModelIndex cur = m_selection->currentIndex();
    if (!cur.isValid() || v->isColumnHidden(cur.column()) || !v->isVisible())
        return;
    v->scrollTo(cur); // the other part follows the row
    keepRowShown();
    bringOnScreen(v);
}

bool DbGrid::keepRowShown()
{
    const QModelIndex cur = m_selection->currentIndex();
    QTableView* v = m_views[m_splitCount == 2 ? 1 : 0];
    if (!cur.isValid() || !v->isVisible())
        return true;
    const int r = cur.row();
    const int h = v->rowHeight(r);
    const QRect shown = shownPart(v->viewport());
    bool reached = true;
    if (h > 0 && shown.height() >= h) {
        QScrollBar* bar = v->verticalScrollBar();
        const int unit = v->verticalScrollMode() == QAbstractItemView::ScrollPerItem ? h : 1;
        const int top = v->rowViewportPosition(r);
        int value = bar->value();
        if (top < shown.top())
            value -= (shown.top() - top + unit - 1) / unit;
        else if (top + h - 1 > shown.bottom())
            value += (top + h - 1 - shown.bottom() + unit - 1) / unit;
        // A view that has not yet taken its new size has the range of the
        // old one.
        reached = value >= bar->minimum() && value <= bar->maximum();
        bar->setValue(value);
    }
    return reached;
}

void DbGrid::keepRowShownLater()
{
    if (m_keepQueued)
        return;
    m_keepQueued = true;
    // Once the layouts and the areas around have taken the new size.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_keepQueued = false;
            // Again once the scroll range follows, when it does not yet.
            m_keepOnRange = !keepRowShown();
        },
        Qt::QueuedConnection);
}

bool DbGrid::keepPaintOnActivation(QWidget* viewport, QEvent* event)
{
    if (!viewport->palette().isEqual(QPalette::Active, QPalette::Inactive))
        return false;
    for (QObject* child : viewport->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->isVisible() && !w->isWindow())
            QCoreApplication::sendEvent(w, event);
    }
    return true;
}

void DbGrid::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The grid may have been put into a window since it was made: the
    // current row stays within what the screen shows of the grid when the
    // window or the area it stands in changes its size.
    if (WindowFocus* f = WindowFocus::of(this))
        connect(f, &WindowFocus::shownChanged, this, &DbGrid::keepRowShownLater, Qt::UniqueConnection);
}

void DbGrid::updateRow(QTableView* view, int row)
{
    if (row < 0 || !view->isVisible())
        return;
    const int top = view->rowViewportPosition(row);
    if (top < 0 && top + view->rowHeight(row) <= 0)
        return;
    view->viewport()->update(QRect(0, top, view->viewport()->width(), view->rowHeight(row)));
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

#undef VL_SPLIT

} // namespace vl
