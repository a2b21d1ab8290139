#include "platform/ui/forms.h"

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

void unload(QWidget* form)
{
    if (!form)
        return;
    QPointer<QWidget> guard(form);
    // A child window lives inside its MDI sub-window: close that frame too.
    QWidget* frame = form->parentWidget();
    form->close();
    if (guard) {
        if (frame && frame->inherits("QMdiSubWindow")) {
            frame->close();
            if (guard)
                delete frame;
        } else {
            delete form;
        }
    }
    prune();
}

int countOthers()
{
    int n = 0;
    QWidget* main = mainWindow();
    for (QWidget* w : loaded())
        if (w != main)
            ++n;
    return n;
}

} // namespace vl::forms
