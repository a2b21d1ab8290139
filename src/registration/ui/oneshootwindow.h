#pragma once
// The registration windows that show one shoot at a time: one window of the
// class stands, and opening it on a shoot shows it as a child of the main
// window and points it at that shoot.
#include "platform/ui/childwindow.h"
#include "platform/ui/editorkit.h"

#include <QString>

namespace vl {

// W derives from OneShootWindow<W>, has a private void load(const QString&
// gShootKey) and makes SingleWindow<W> and OneShootWindow<W> friends.
template <class W>
class OneShootWindow : public SingleWindow<W> {
public:
    // Opens the window on the shoot (made when none stands), or points the
    // standing window at it.
    static void ShowForm(const QString& gShootKey)
    {
        W* window = SingleWindow<W>::standing();
        editorkit::showChild(window);
        window->load(gShootKey);
    }
};

} // namespace vl
