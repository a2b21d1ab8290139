#pragma once
#include <QApplication>

namespace vl {

// The application object. Every event handler is a trap boundary: an error
// that escapes a slot or handler is reported and the event loop goes on.
// Every window draws the focus wherever it stands (the current cell of a
// grid, a button, a toolbar button), not only once Tab has been pressed.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Return (or Enter) on a focused push button that nothing else takes presses
// that button, as Space does: in a window without a default button, and
// where neither the window nor the controls around the button use the key.
// A window or dialog whose default button answers Return keeps it so, and
// a window that previews its keys keeps its own Return. Installed once for
// the whole program; the application and every registered window ask for it.
void ReturnPressesFocusedButtons();

} // namespace vl
