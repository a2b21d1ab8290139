#pragma once
#include <QApplication>

namespace vl {

// The application object. Every event handler is a trap boundary: an error
// that escapes a slot or handler is reported and the event loop goes on.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace vl
