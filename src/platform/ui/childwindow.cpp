#include "platform/ui/childwindow.h"

#include "platform/ui/forms.h"

#include <QHBoxLayout>
#include <QWidget>

namespace vl {

void beginChildWindow(QWidget* window, const char* name, const char* caption)
{
    window->setObjectName(QString::fromUtf8(name));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QString::fromUtf8(caption));
    forms::add(window);
}

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QWidget* button : buttons)
        row->addWidget(button);
    return row;
}

} // namespace vl
