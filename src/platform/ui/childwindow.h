#pragma once
// What the program's child windows share: the frame set-up every window makes
// first, the row of buttons under a window's contents, and the window of
// which one stands at a time (as a child of the main window or on its own).
#include "platform/ui/editorkit.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace vl {

// Names the window, deletes it when it closes, sets its caption and lists it
// among the loaded windows. The window also closes by keyboard: Escape that
// no control of the window used presses its Close button (its Cancel button
// when it has no Close; with neither, the window closes as by its close box),
// and Ctrl+F4 closes it as its close box does. Both ask the questions of the
// window's own closing. The window's focus stands on the screen and stays
// where the user left it (platform/ui/windowfocus.h).
void beginChildWindow(QWidget* window, const char* name, const char* caption);

// What Escape does in a child window (see beginChildWindow).
void escapeChildWindow(QWidget* window);

// Shows the window and brings it in front, with the focus.
void bringForward(QWidget* window);

// The shoot a window belongs to, for the windows that show one shoot: set
// by the shoot-window bases below each time the window is pointed at a
// shoot, so that what concerns that shoot (an import that replaced it)
// reaches that window and no other. Empty for a window that shows no one
// shoot.
void setWindowShoot(QWidget* window, const QString& gShootKey);
QString windowShoot(const QWidget* window);

// The buttons side by side at the right of a row.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons);

// A command that opens window class W on a record key: W::ShowForm(key).
template <class W>
std::function<void(const QString& key)> showFormOf()
{
    return [](const QString& key) { W::ShowForm(key); };
}

// A window class W deriving from SingleWindow<W> stands at most once: the
// window standing is made when none stands and goes when it is deleted.
// W makes SingleWindow<W> a friend when its constructor is private.
template <class W>
class SingleWindow {
public:
    // The window standing, or null.
    static W* instance() { return slot().data(); }

protected:
    // The window standing, made now when none stands.
    static W* standing()
    {
        if (!slot())
            slot() = new W;
        return slot().data();
    }

    // The window standing (made now when none stands), shown as a child of
    // the main window.
    static W* shownStanding()
    {
        W* window = standing();
        editorkit::showChild(window);
        return window;
    }

    // The window standing, shown on its own in front of the others with the
    // focus. A window made now is first readied by ready(window).
    template <class Ready>
    static W* broughtForward(Ready ready)
    {
        if (!slot())
            ready(standing());
        W* window = standing();
        bringForward(window);
        return window;
    }

private:
    static QPointer<W>& slot()
    {
        static QPointer<W> window;
        return window;
    }
};

// Window classes whose one window opens on a record key: W derives from
// KeyedWindow<W> or ShownKeyedWindow<W>, has a private void load(const
// QString& key) and makes SingleWindow<W> and the base class friends.
// ShowForm(key) makes the window when none stands.

// load(key) shows the window itself.
template <class W>
class KeyedWindow : public SingleWindow<W> {
public:
    static void ShowForm(const QString& key = {}) { SingleWindow<W>::standing()->load(key); }
};

// The window is shown as a child of the main window first; load(key) then
// points it at the record.
template <class W>
class ShownKeyedWindow : public SingleWindow<W> {
public:
    static void ShowForm(const QString& key = {}) { SingleWindow<W>::shownStanding()->load(key); }
};

// A window class W deriving from ShootWindow<W> shows one shoot at a time
// and belongs to it: the window standing is reached only with the key of the
// shoot it is to show, which the window keeps (windowShoot) from then on.
// W makes SingleWindow<W> a friend when its constructor is private.
template <class W>
class ShootWindow : public SingleWindow<W> {
protected:
    // The window standing (made now when none stands), belonging to the
    // shoot from now on.
    static W* standing(const QString& gShootKey)
    {
        W* window = SingleWindow<W>::standing();
        setWindowShoot(window, gShootKey);
        return window;
    }

    // The same, shown as a child of the main window.
    static W* shownStanding(const QString& gShootKey)
    {
        W* window = standing(gShootKey);
        editorkit::showChild(window);
        return window;
    }

private:
    // No way to the window without its shoot.
    template <class Ready>
    static W* broughtForward(Ready) = delete;
};

// Window classes whose one window opens on a shoot and belongs to it, as
// KeyedWindow<W> and ShownKeyedWindow<W> on a record: W has a private void
// load(const QString& gShootKey) and makes SingleWindow<W> and the base class
// friends.
template <class W>
class ShootKeyedWindow : public ShootWindow<W> {
public:
    static void ShowForm(const QString& gShootKey) { ShootWindow<W>::standing(gShootKey)->load(gShootKey); }
};

template <class W>
class ShownShootKeyedWindow : public ShootWindow<W> {
public:
    static void ShowForm(const QString& gShootKey) { ShootWindow<W>::shownStanding(gShootKey)->load(gShootKey); }
};

} // namespace vl
