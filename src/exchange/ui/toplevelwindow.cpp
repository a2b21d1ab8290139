/*
 * Shows a window, raises it above the others and gives it the focus.
 */
#include "exchange/ui/toplevelwindow.h"

#include <QWidget>

namespace vl {

void bringForward(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vl
