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

} // namespace vl
