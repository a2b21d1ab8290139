#pragma once
// What a child window does with its focus, in one place for every child
// window (beginChildWindow installs it).
//
// The control with the focus stands on the screen: where the window is cut
// off by the area it stands in (the main window's client area, made smaller
// than the window, or scrolled), the area scrolls so that the control stands
// in it when the focus comes to it, when a key reaches it and when the
// window or the area changes its size: a box, a button, a grid's current
// cell. (The client area always has room for a box: the main window does
// not get shorter than its menus, toolbar and a few lines.) A grid and its
// cell editor take their keys themselves: the grid scrolls its own parts to
// its current cell and then asks for the cell (bringOnScreen).
//
// The focus stays where the user left it: the window activated again (by
// its title bar, by the client area stepping through its windows, after an
// open cell lost the focus to another window) or restored from maximised
// gives the focus back to the control that had it last (a grid's view for
// its cell editor); a click into a control of the window keeps that control.
#include <QPointer>
#include <QWidget>

namespace vl {

class WindowFocus : public QObject {
    Q_OBJECT
public:
    // Made once for the window, which owns it.
    static WindowFocus* install(QWidget* window);
    // The one of the child window w is or stands in; null where there is
    // none (a dialog).
    static WindowFocus* of(const QWidget* w);

    // The focus goes back to the control that had it in the window last
    // (as the user left it); false when that control cannot take it.
    bool restoreFocus();

signals:
    // What the screen shows of the window may have changed: the window, its
    // frame or the area it stands in took another size.
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowFocus(QWidget* window);
    void focusChanged(QWidget* old, QWidget* now);
    void watchAncestors();
    void afterResize();
    void frameActivating();
    // What the focus does next in the window is the frame's choice, not
    // the user's: it goes back to the user's control after.
    void frameChoosesFocus();
    void frameStateChanged(Qt::WindowStates was, Qt::WindowStates now);
    bool inWindow(const QWidget* w) const;

    QWidget* m_window;
    QPointer<QWidget> m_focus; // watched for its keys
    QPointer<QWidget> m_last;
    QList<QPointer<QWidget>> m_ancestors;
    QPointer<QWidget> m_frame;
    bool m_activating = false;
    bool m_resizeQueued = false;
};

// The control w stands on the screen as far as the areas around it can
// scroll: for an item view its current cell, for any other control the
// whole control. Nothing for a view whose current cell stands outside its
// own viewport (the view scrolls to it first).
void bringOnScreen(const QWidget* w);

// The part of w, in its own coordinates, that the widgets it stands in
// leave on the screen (empty when none).
QRect shownPart(const QWidget* w);

// The active child window of the main window stays active through what the
// scope runs (an import that shows its own boxes and reloads windows), with
// the focus given back to its control.
class KeepActiveChild {
public:
    KeepActiveChild();
    ~KeepActiveChild();
    KeepActiveChild(const KeepActiveChild&) = delete;
    KeepActiveChild& operator=(const KeepActiveChild&) = delete;

private:
    QPointer<QWidget> m_window;
};

} // namespace vl
