#include "platform/ui/windowfocus.h"

#include "platform/ui/placement.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace vl {

namespace {

constexpr const char* kName = "vlWindowFocus";

// The item view w is, or whose viewport w stands on (a cell editor); null
// when neither.
const QAbstractItemView* viewOf(const QWidget* w)
{
    if (const auto* v = qobject_cast<const QAbstractItemView*>(w))
        return v;
    const QWidget* viewport = w ? w->parentWidget() : nullptr;
    const auto* v = qobject_cast<const QAbstractItemView*>(viewport ? viewport->parentWidget() : nullptr);
    return v && v->viewport() == viewport ? v : nullptr;
}

// Where w shows what the user works on, in its own coordinates: an item
// view's current cell (its row where the cell's column is hidden in it) as
// far as the view's viewport shows it, else the whole widget.
QRect focusRect(const QWidget* w)
{
    const auto* v = qobject_cast<const QAbstractItemView*>(w);
    if (!v)
        return w->rect();
    const QModelIndex cur = v->currentIndex();
    if (!cur.isValid())
        return v->viewport()->geometry();
    QRect cell = v->visualRect(cur);
    if (const auto* t = qobject_cast<const QTableView*>(v); t && cell.isEmpty() && !t->isRowHidden(cur.row()))
        cell = QRect(0, t->rowViewportPosition(cur.row()), t->viewport()->width(), t->rowHeight(cur.row()));
    return cell.translated(v->viewport()->pos()) & v->viewport()->geometry();
}

// The areas w stands in (not the item views: they scroll to their own
// current cell) scroll so that the rectangle of w stands in each of them;
// where an area shows less than the rectangle, its start.
void scrollAreasTo(const QWidget* w, const QRect& rect)
{
    if (rect.isEmpty())
        return;
    for (QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(p);
        if (!area || qobject_cast<QAbstractItemView*>(area) || !area->viewport()->isAncestorOf(w))
            continue;
        const QWidget* room = area->viewport();
        const auto shift = [](int start, int end, int roomEnd) {
            if (end > roomEnd)
                return std::min(start, end - roomEnd);
            return std::min(0, start);
        };
        const QRect r(w->mapTo(room, rect.topLeft()), rect.size());
        if (const int dx = shift(r.left(), r.right(), room->width() - 1))
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->value() + dx);
        if (const int dy = shift(r.top(), r.bottom(), room->height() - 1))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->value() + dy);
    }
}

// A control that can take the focus back.
bool takesFocus(const QWidget* w)
{
    return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
}

} // namespace

QRect shownPart(const QWidget* w)
{
    QRect shown = w->rect();
    QPoint at; // w's origin in the coordinates of p's parent
    for (const QWidget* p = w; p && !p->isWindow() && p->parentWidget(); p = p->parentWidget()) {
        at += p->pos();
        shown &= p->parentWidget()->rect().translated(-at);
    }
    return shown.isValid() ? shown : QRect();
}

void bringOnScreen(const QWidget* w)
{
    if (w && w->isVisible())
        scrollAreasTo(w, focusRect(w));
}

WindowFocus* WindowFocus::install(QWidget* window)
{
    if (auto* f = window->findChild<WindowFocus*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
        return f;
    return new WindowFocus(window);
}

WindowFocus* WindowFocus::of(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (auto* f = w->findChild<WindowFocus*>(QString::fromLatin1(kName), Qt::FindDirectChildrenOnly))
            return f;
    return nullptr;
}

WindowFocus::WindowFocus(QWidget* window) : QObject(window), m_window(window)
{
    setObjectName(QString::fromLatin1(kName));
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, &WindowFocus::focusChanged);
}

bool WindowFocus::restoreFocus()
{
    QWidget* last = m_last.data();
    if (!takesFocus(last) || !inWindow(last))
        return false;
    if (QApplication::focusWidget() != last)
        last->setFocus(Qt::OtherFocusReason);
    return QApplication::focusWidget() == last;
}

bool WindowFocus::inWindow(const QWidget* w) const
{
    return w && (w == m_window || m_window->isAncestorOf(w));
}

void WindowFocus::focusChanged(QWidget*, QWidget* now)
{
    if (m_focus && m_focus != now)
        m_focus->removeEventFilter(this);
    // A click on the title bar gives the frame itself the focus, which it
    // passes on to a control of its choice. (Tab past the last control
    // gives it the focus too, to pass on to the first.)
    if (now && now == m_frame && QGuiApplication::mouseButtons() != Qt::NoButton)
        frameChoosesFocus();
    if (!inWindow(now)) {
        m_focus = nullptr;
        return;
    }
    // Where the frame, activated, puts the focus (the first control when
    // the one that had it is gone), or where the focus moves on from a
    // control as its frame hides for a moment (a maximised window restored),
    // is not the user's choice. A cell editor goes when it closes: its view
    // stands for it.
    const QAbstractItemView* view = viewOf(now);
    if (!m_activating && now->isVisible())
        m_last = view ? const_cast<QAbstractItemView*>(view) : now;
    if (m_focus != now) {
        m_focus = now;
        now->installEventFilter(this);
    }
    // A click puts the focus where the pointer is, on the screen: the area
    // stays where it is under the pointer.
    if (QGuiApplication::mouseButtons() == Qt::NoButton)
        bringOnScreen(now);
}

void WindowFocus::watchAncestors()
{
    for (const QPointer<QWidget>& a : std::as_const(m_ancestors))
        if (a)
            a->removeEventFilter(this);
    m_ancestors.clear();
    // Not the viewport of an area: it changes its size as the area's scroll
    // bars come and go, also as the user scrolls the area away from the
    // window, which then stays where he scrolled it.
    for (QWidget* p = m_window->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p)
            continue;
        p->installEventFilter(this);
        m_ancestors << p;
    }
    auto* frame = qobject_cast<QMdiSubWindow*>(m_window->parentWidget());
    if (frame && frame != m_frame) {
        m_frame = frame;
        connect(frame, &QMdiSubWindow::aboutToActivate, this, &WindowFocus::frameActivating);
        connect(frame, &QMdiSubWindow::windowStateChanged, this, &WindowFocus::frameStateChanged);
    }
}

void WindowFocus::frameActivating()
{
    // Only where the frame itself chooses where the focus goes: not for a
    // click into one of the window's controls, which has the focus already.
    if (!inWindow(QApplication::focusWidget()))
        frameChoosesFocus();
}

void WindowFocus::frameChoosesFocus()
{
    if (m_activating)
        return;
    m_activating = true;
    // Once the frame, and the window system, have put the focus in the
    // window, it goes back to the control the user left it in.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_activating = false;
            if (inWindow(QApplication::focusWidget()))
                restoreFocus();
        },
        Qt::QueuedConnection);
}

void WindowFocus::frameStateChanged(Qt::WindowStates was, Qt::WindowStates now)
{
    // Maximised, restored or minimised: the focus stays where it was.
    const Qt::WindowStates sized = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if ((was & sized) == (now & sized) || (now & Qt::WindowMinimized))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (inWindow(QApplication::focusWidget()))
                restoreFocus();
        },
        Qt::QueuedConnection);
}

void WindowFocus::afterResize()
{
    m_resizeQueued = false;
    emit shownChanged();
    QWidget* focus = QApplication::focusWidget();
    if (inWindow(focus))
        bringOnScreen(focus);
}

bool WindowFocus::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_window) {
        // The window may have been put into a frame since it was made.
        if (type == QEvent::Show)
            watchAncestors();
        if (type != QEvent::Resize)
            return false;
    }
    if (type == QEvent::Resize && (watched == m_window || m_ancestors.contains(static_cast<QWidget*>(watched)))) {
        if (!m_resizeQueued) {
            m_resizeQueued = true;
            // Once the layouts and the areas around have taken the new size.
            QMetaObject::invokeMethod(this, [this] { afterResize(); }, Qt::QueuedConnection);
        }
        return false;
    }
    if (type != QEvent::KeyPress || watched != m_focus)
        return false;
    auto* w = static_cast<QWidget*>(watched);
    // A grid takes its keys itself: it knows which of them reach a cell.
    if (viewOf(w))
        return false;
    bringOnScreen(w);
    return false;
}

KeepActiveChild::KeepActiveChild()
{
    if (QMdiArea* area = clientArea())
        if (QMdiSubWindow* frame = area->activeSubWindow())
            m_window = frame->widget();
}

KeepActiveChild::~KeepActiveChild()
{
    QWidget* w = m_window.data();
    auto* frame = w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
    if (!frame || !frame->isVisible() || !frame->mdiArea())
        return;
    frame->mdiArea()->setActiveSubWindow(frame);
    if (WindowFocus* f = WindowFocus::of(w))
        f->restoreFocus();
}

} // namespace vl
