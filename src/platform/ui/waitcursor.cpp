/*
 * Hooks the hourglass module up to the application's override cursor: busy shows the wait cursor,
 * not busy removes every override cursor.
 */
#include "platform/ui/waitcursor.h"

#include "platform/hourglass.h"

#include <QApplication>
#include <QCursor>

namespace vl::ui {

void InstallHourglassCursor()
{
    setHourglassHook([](bool busy) {
        if (busy) {
            // An existing override is changed instead of stacking another, so repeated busy calls
            // add none.
            if (QApplication::overrideCursor())
                QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
            else
                QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        } else {
            // Every stacked override goes, including ones set elsewhere.
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        }
    });
}

} // namespace vl::ui
