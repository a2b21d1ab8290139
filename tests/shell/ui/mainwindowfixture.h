#pragma once
// The state the main window's tests start from and leave behind.
#include "common/activeshoot.h"
#include "platform/appenv.h"
#include "platform/ui/forms.h"
#include "uitestsupport.h"

#include <QWidget>

namespace vl::test {

// No command line and no active shoot.
inline void startMainWindowTest()
{
    appenv::setCommandLine(QString());
    CloseActiveShoot();
}

// Every loaded window deleted and no active shoot.
inline void endMainWindowTest()
{
    test::deleteLoadedWindows();
    CloseActiveShoot();
}

} // namespace vl::test
