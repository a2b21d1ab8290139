/*
 * Sizes windows and grid columns to the text they show. forHandPlaced walks the children that no
 * layout manages, descending into plain containers and tab pages, and need() gives a label's or
 * button's ratio of needed to given size; TextFitFactor takes the largest, and FitToText scales
 * each such child's edges, grid column widths and the window by one factor capped by the room. The
 * column helpers measure cells as the view's delegate or style does and store widths in twips
 * (pixels times TwipsPerPixel). FitToLayout grows a layout-managed window and its child-window
 * frame.
 */
#include "platform/ui/textfit.h"

#include "platform/ui/dbgrid.h"
#include "platform/ui/placement.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <functional>

namespace vl::ui {

QString PlainCaption(QString text)
{
    // Escaped "&&" is set aside first so removing markers cannot take it: "Save && &Exit" becomes
    // "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

namespace {

// Containers whose children are placed by hand (a tab control's pages too).
bool isPlainContainer(const QWidget* w)
{
    const char* cls = w->metaObject()->className();
    // The class name must be exactly QWidget or QFrame, so subclasses such as labels are not
    // walked; any group box is.
    return qstrcmp(cls, "QWidget") == 0 || qstrcmp(cls, "QFrame") == 0 || qobject_cast<const QGroupBox*>(w);
}

// Whether the layout or one of the layouts nested in it manages w.
bool manages(const QLayout* layout, QWidget* w)
{
    if (!layout)
        return false;
    if (layout->indexOf(w) >= 0)
        return true;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayoutItem* item = layout->itemAt(i); item && manages(item->layout(), w))
            return true;
    return false;
}

// Calls fn for every child placed by hand, parents before their children.
void forHandPlaced(QWidget* container, const std::function<void(QWidget*)>& fn)
{
    QList<QWidget*> kids;
    // Only pages without a layout are walked; a page with a layout is skipped whole, and the pages
    // themselves are not passed to fn.
    if (auto* tabs = qobject_cast<QTabWidget*>(container)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (QWidget* page = tabs->widget(i); page && !page->layout())
                for (QObject* o : page->children())
                    if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow())
                        kids << w;
    } else {
        const QLayout* layout = container->layout();
        for (QObject* o : container->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (!w || w->isWindow() || manages(layout, w))
                continue;
            kids << w;
        }
    }
    // Children are gathered before fn runs, and a container is handled before its own children.
    for (QWidget* w : kids) {
        fn(w);
        if (isPlainContainer(w) || qobject_cast<QTabWidget*>(w))
            forHandPlaced(w, fn);
    }
}

// What the caption of a hand-placed control needs beyond what it has.
double need(const QWidget* w)
{
    const QFontMetrics fm(w->font());
    double widthNeeded = 0;
    double widthGiven = 1;
    double heightGiven = 1;
    if (auto* l = qobject_cast<const QLabel*>(w)) {
        // Empty, wrapping and rich-text labels answer 1, so they never make the window grow.
        if (l->text().isEmpty() || l->wordWrap() || Qt::mightBeRichText(l->text()))
            return 1;
        const QRect c = l->contentsRect();
        // A plain-text label shows "&" literally; other labels lose their access-key markers.
        widthNeeded = fm.horizontalAdvance(l->textFormat() == Qt::PlainText ? l->text() : PlainCaption(l->text()));
        widthGiven = c.width();
        heightGiven = c.height();
    } else if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return 1;
        widthNeeded = fm.horizontalAdvance(PlainCaption(b->text()));
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            widthNeeded += b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                           b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        else
            widthNeeded += 6; // the button's frame
        widthGiven = b->width();
        heightGiven = b->height();
    } else {
        return 1;
    }
    if (widthGiven <= 0 || heightGiven <= 0)
        return 1;
    // A 120-pixel caption in a 100-pixel label with a 15-pixel font in 20 pixels of height:
    // max(1.2, 0.75) = 1.2.
    return std::max(widthNeeded / widthGiven, double(fm.height()) / heightGiven);
}

// Example: QRect(10, 20, 100, 30) at 1.25 gives left 12, top 25, right ceil(110 * 1.25) = 138 and
// bottom ceil(50 * 1.25) = 63, so QRect(12, 25, 126, 38).
QRect grown(const QRect& r, double f)
{
    // Edges, not sizes, are scaled, so that neighbours stay neighbours.
    const int left = int(std::floor(r.left() * f));
    const int top = int(std::floor(r.top() * f));
    const int right = int(std::ceil((r.right() + 1) * f));
    const int bottom = int(std::ceil((r.bottom() + 1) * f));
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

QSize RoomFor(const QWidget* window)
{
    // When there is no client area this falls through to the screen's work area.
    if (window->parentWidget() && !window->isWindow()) {
        // A child window of the main window: its client area.
        if (QMdiArea* area = clientArea())
            return area->viewport()->size() - QSize(8, 30);
    }
    QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024 by 768 area is assumed.
    QSize room = s ? s->availableGeometry().size() : QSize(1024, 768);
    QSize frame = window->frameGeometry().size() - window->size();
    // The frame is not known until the window has been shown.
    if (!window->isVisible() || frame.isEmpty())
        frame = QSize(8, 30);
    return room - frame;
}

double TextFitFactor(const QWidget* window)
{
    double f = 1;
    // Hidden children (isHidden) do not count; the walk only reads the children here.
    forHandPlaced(const_cast<QWidget*>(window), [&](QWidget* w) {
        if (!w->isHidden())
            f = std::max(f, need(w));
    });
    return f;
}

double FitToText(QWidget* window, QSize room)
{
    double f = TextFitFactor(window);
    if (!room.isValid())
        room = RoomFor(window);
    const QSize size = window->size();
    // Room 1200 by 900 for a window of 800 by 600 caps the factor at min(1.5, 1.5) = 1.5.
    if (size.width() > 0 && size.height() > 0)
        f = std::min({f, double(room.width()) / size.width(), double(room.height()) / size.height()});
    if (f <= 1.0)
        return 1.0;
    // In whole hundredths, never past the room.
    f = std::ceil(f * 100) / 100;
    if (size.width() > 0 && size.height() > 0)
        f = std::min({f, std::floor(100.0 * room.width() / size.width()) / 100,
                      std::floor(100.0 * room.height() / size.height()) / 100});
    if (f <= 1.0)
        return 1.0;
    forHandPlaced(window, [&](QWidget* w) {
        w->setGeometry(grown(w->geometry(), f));
        // Grid column widths grow by the same factor as the grid itself.
        if (auto* g = qobject_cast<DbGrid*>(w))
            for (int c = 0; c < g->columnCount(); ++c)
                g->setColumnWidth(c, g->columnWidth(c) * f);
    });
    const QSize target(int(std::ceil(size.width() * f)), int(std::ceil(size.height() * f)));
    // A window of fixed size stays fixed, at its new size.
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(target);
    else
        window->resize(target);
    return f;
}

namespace {

// What a cell of the grid's view is drawn with.
QStyleOptionViewItem cellOption(const QTableView* v)
{
    QStyleOptionViewItem option;
    option.initFrom(v);
    option.widget = v;
    option.font = v->font();
    option.fontMetrics = QFontMetrics(v->font());
    option.showDecorationSelected = true;
    return option;
}

// The pixels the cells of rows first to last (within the model) of a grid
// column need, at least need; as the view's own delegate measures each cell.
int cellsNeed(const DbGrid* grid, int col, int first, int last, int need)
{
    const QTableView* v = grid->view(0);
    const QAbstractItemModel* m = v->model();
    // Without a model, or for a column past it, the given need comes back unchanged.
    if (!m || col >= m->columnCount())
        return need;
    const QStyleOptionViewItem option = cellOption(v);
    const int line = v->showGrid() ? 1 : 0;
    // Rows are clamped to the model: first 0, last 999 with 50 rows measures rows 0 to 49; each
    // width gets one pixel more when the grid lines show.
    for (int r = std::max(0, first); r <= std::min(last, m->rowCount() - 1); ++r) {
        const QModelIndex i = m->index(r, col);
        if (const QAbstractItemDelegate* d = v->itemDelegateForIndex(i))
            need = std::max(need, d->sizeHint(option, i).width() + line);
    }
    return need;
}

} // namespace

int ColumnNeed(const DbGrid* grid, int col)
{
    const QHeaderView* h = grid->view(0)->horizontalHeader();
    // A header that highlights the current cell's column shows its caption
    // bold.
    QFont font = h->font();
    if (h->highlightSections())
        font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(grid->columnCaption(col)) +
                     2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    // Only the first thousand rows are measured.
    return cellsNeed(grid, col, 0, 999, need);
}

void FitColumnsToCells(DbGrid* grid, bool allInView)
{
    const QTableView* v = grid->view(0);
    // The total starts with the frame on both sides and a vertical scroll bar, whether one shows
    // or not.
    int total = 2 * v->frameWidth() + v->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, v);
    if (v->verticalHeader()->isVisible())
        total += v->verticalHeader()->width();
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->columnVisible(c))
            continue;
        const int need = ColumnNeed(grid, c);
        // Needs are pixels and widths twips; a column only ever widens here, and its width is
        // turned back to whole pixels for the total.
        if (grid->columnWidth(c) < need * TwipsPerPixel)
            grid->setColumnWidth(c, need * TwipsPerPixel);
        total += int(std::ceil(grid->columnWidth(c) / TwipsPerPixel));
    }
    if (allInView)
        grid->setMinimumWidth(total);
}

void FitColumnToTexts(DbGrid* grid, int col, const QStringList& texts)
{
    const QTableView* v = grid->view(0);
    int need = ColumnNeed(grid, col);
    // A plain text cell, as the default delegate sizes one.
    QStyleOptionViewItem option = cellOption(v);
    // HasDisplay makes the style size the cell with its text; the width is then set outright, so a
    // wider column narrows.
    option.features |= QStyleOptionViewItem::HasDisplay;
    const int line = v->showGrid() ? 1 : 0;
    for (const QString& text : texts) {
        option.text = text;
        need = std::max(need, v->style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), v).width() + line);
    }
    grid->setColumnWidth(col, need * TwipsPerPixel);
}

void FitColumnsToRow(DbGrid* grid, int row)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (!grid->columnVisible(c))
            continue;
        // Starting at 0, only the cell itself counts, not the caption.
        const int need = cellsNeed(grid, c, row, row, 0);
        if (grid->columnWidth(c) < need * TwipsPerPixel)
            grid->setColumnWidth(c, need * TwipsPerPixel);
    }
}

int ListWidthNeed(const QListView* list)
{
    const auto* view = static_cast<const QAbstractItemView*>(list);
    const int frame = 2 * list->frameWidth();
    int need = view->sizeHintForColumn(0) + frame;
    const QAbstractItemModel* m = list->model();
    // All lines are taken to be as high as the first (at least one pixel); when they together with
    // the frame pass the list's height, room for a scroll bar is added.
    const int rows = m ? m->rowCount() * std::max(1, view->sizeHintForRow(0)) : 0;
    if (rows + frame > list->height())
        need += list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    return need;
}

bool FitToLayout(QWidget* window, QSize room)
{
    QLayout* layout = window->layout();
    if (!layout)
        return false;
    // Settle what changed inside first (a grid's new least width).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layout->activate();
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    // For a child window the border is what its frame adds around it.
    const QSize border = frame ? frame->size() - window->size() : QSize();
    if (!room.isValid())
        room = frame && frame->mdiArea() ? frame->mdiArea()->viewport()->size() - border : RoomFor(window);
    const QSize wanted =
        window->size().expandedTo(layout->minimumSize()).boundedTo(room.expandedTo(window->size()));
    if (wanted == window->size())
        return false;
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed)
        window->setFixedSize(wanted);
    else
        window->resize(wanted);
    if (frame) {
        // The frame keeps a fixed size when it had one, and grows by the same border.
        if (frame->minimumSize() == frame->maximumSize())
            frame->setFixedSize(wanted + border);
        else
            frame->resize(wanted + border);
    }
    return true;
}

int TitleBarWidth(const QString& title)
{
    // With a 16-pixel line the title's width gets 4 * 22 + 16 = 104 pixels more.
    QFont bold = QGuiApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // The icon and three buttons, each about a line high, and the margins.
    return fm.horizontalAdvance(title) + 4 * (fm.height() + 6) + 16;
}

} // namespace vl::ui
