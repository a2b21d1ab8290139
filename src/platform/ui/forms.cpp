#include "platform/ui/forms.h"

#include "platform/ui/application.h"
#include "platform/ui/placement.h"

#include <QCloseEvent>
#include <QCoreApplication>

namespace vl::forms {
namespace {
QList<QPointer<QWidget>>& list()
{
    static QList<QPointer<QWidget>> l;
    return l;
}
void prune()
{
    list().removeIf([](const QPointer<QWidget>& p) { return p.isNull(); });
}
} // namespace

void add(QWidget* form)
{
    // Also in a program run without the application object (the tests).
    ReturnPressesFocusedButtons();
    prune();
    for (const auto& p : list())
        if (p == form)
            return;
    list().append(form);
}

QList<QWidget*> loaded()
{
    prune();
    QList<QWidget*> out;
    for (const auto& p : list())
        out.append(p.data());
    return out;
}

bool IsFormLoaded(const QString& name)
{
    return find(name) != nullptr;
}

QWidget* find(const QString& name)
{
    for (QWidget* w : loaded())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

bool unload(QWidget* form)
{
    if (!form)
        return true;
    QPointer<QWidget> guard(form);
    // A child window lives inside its MDI sub-window: closing the frame
    // asks the window, and the window goes with its frame.
    QPointer<QWidget> frame = form->parentWidget();
    const bool inFrame = frame && frame->inherits("QMdiSubWindow");
    if (!(inFrame ? frame->close() : form->close())) {
        prune();
        return false;
    }
    if (inFrame && frame)
        delete frame.data();
    else if (guard)
        delete guard.data();
    prune();
    return true;
}

} // namespace vl::forms
