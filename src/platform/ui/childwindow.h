#pragma once
// What the program's child windows share: the frame set-up every window makes
// first, the row of buttons under a window's contents, and the window of
// which one stands at a time.
#include <QPointer>
#include <QString>
#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace vl {

namespace editorkit {
void showChild(QWidget* window); // editorkit.h
}

// Names the window, deletes it when it closes, sets its caption and lists it
// among the loaded windows.
void beginChildWindow(QWidget* window, const char* name, const char* caption);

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

private:
    static QPointer<W>& slot()
    {
        static QPointer<W> window;
        return window;
    }
};

} // namespace vl
