/*
 * Keeps a guarded pointer to the main window and places other windows against it. Windows can be
 * centred on their screen, put at a fixed twip offset from the main window or at a twip position
 * on the screen, or opened as sub-windows of the main window's MDI area. clientArea and ShowChild
 * find that area by searching the main window's children, so both answer null until setMainWindow
 * has been given a window.
 */
#include "platform/ui/placement.h"

#include "platform/ui/textfit.h"

#include <QGuiApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace vl {
namespace {
// A QPointer turns null when its widget is destroyed, so mainWindow then answers null instead of a
// dangling pointer.
QPointer<QWidget> g_main;
}

void setMainWindow(QWidget* w)
{
    g_main = w;
}

QWidget* mainWindow()
{
    return g_main.data();
}

void CenterForm(QWidget* w)
{
    QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    // When there is no screen at all, a 1024x768 screen at the origin is assumed. Example: an
    // 800x600 frame on a 1920x1080 screen is moved to 560, 240.
    const QRect screen = s ? s->geometry() : QRect(0, 0, 1024, 768);
    const QSize size = w->frameGeometry().size();
    const int left = size.width() < screen.width() ? (screen.width() - size.width()) / 2 : 0;
    const int top = size.height() < screen.height() ? (screen.height() - size.height()) / 2 : 0;
    w->move(screen.left() + left, screen.top() + top);
}

void PlaceAsPrompt(QWidget* w)
{
    QPoint origin(0, 0);
    if (QWidget* m = mainWindow())
        origin = m->frameGeometry().topLeft();
    // Without a main window the offset counts from the screen origin; twips(75) is 5 and
    // twips(2025) is 135 pixels.
    w->move(origin + QPoint(twips(75), twips(2025)));
}

void PlaceAtTwips(QWidget* w, int leftTwips, int topTwips)
{
    w->move(twips(leftTwips), twips(topTwips));
}

QMdiArea* clientArea()
{
    QWidget* m = mainWindow();
    return m ? m->findChild<QMdiArea*>() : nullptr;
}

QMdiSubWindow* ShowChild(QWidget* w, Qt::WindowFlags flags)
{
    QMdiArea* area = clientArea();
    if (!area) {
        w->show();
        return nullptr;
    }
    QMdiSubWindow* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    // A window already framed in this area is shown and raised as it stands, keeping its frame,
    // flags and size.
    if (frame && frame->mdiArea() == area) {
        frame->show();
        frame->raise();
        return frame;
    }
    // The window grows to its captions, within the client area.
    const QSize room = area->viewport()->size() - QSize(8, 30);
    ui::FitToText(w, room);
    // Only a window that was given an explicit size has its new frame fitted round that size,
    // capped at the room.
    const bool sized = w->testAttribute(Qt::WA_Resized);
    const QSize size = w->size().boundedTo(room);
    frame = area->addSubWindow(w, flags);
    // Closing the frame deletes it together with the window it holds.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->move(0, 0);
    w->show();
    frame->show();
    if (sized) {
        // Grow the frame by its border and title so the window keeps its size.
        if (frame->layout())
            frame->layout()->activate();
        // Example: a frame of 820x630 round an 800x600 window adds 20x30, so a kept size of
        // 500x400 gives a 520x430 frame.
        frame->resize(size + (frame->size() - w->size()));
    }
    frame->move(0, 0);
    return frame;
}

} // namespace vl
