#include "platform/ui/application.h"

#include "platform/apperror.h"
#include "platform/errorlog.h"

namespace vl {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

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
