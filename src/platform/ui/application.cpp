#include "platform/ui/application.h"

#include "platform/apperror.h"
#include "platform/errorlog.h"

#include <QWidget>

namespace vl {

namespace {

class FocusShown : public QObject {
public:
    explicit FocusShown(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->isWindow())
                w->setAttribute(Qt::WA_KeyboardFocusChange);
        }
        return false;
    }
};

} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new FocusShown(this));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    ErrorInfo e;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        e = currentError();
    }
    QString unit = receiver ? receiver->objectName() : QString();
    for (QObject* o = receiver; unit.isEmpty() && o; o = o->parent())
        unit = o->objectName();
    HandleError(unit.isEmpty() ? QStringLiteral("Application") : unit, QStringLiteral("EventHandler"), e);
    return false;
}

} // namespace vl
