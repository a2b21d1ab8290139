/*
 * Turns the widget's current font bold and leaves its other font settings as they were.
 */
#include "platform/ui/widgetfont.h"

#include <QFont>
#include <QWidget>

namespace vl::ui {

void SetBold(QWidget* widget)
{
    QFont bold = widget->font();
    bold.setBold(true);
    widget->setFont(bold);
}

} // namespace vl::ui
