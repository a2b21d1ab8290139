/*
 * Runs the program's start and end: StartProgram records the folder and command line, takes the
 * single-instance lock, opens the database and then creates the first windows, returning before
 * any event loop runs. RunProgram builds the application and its services, calls StartProgram, and
 * runs the loop until the main window is destroyed. CloseApp is the shutdown that the main
 * window's unload calls: other windows, then the connection, then the lock.
 */
#include "shell/ui/startup.h"

#include "common/activeshoot.h"
#include "db/opendatabase.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"
#include "platform/singleinstance.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/ui/placement.h"
#include "platform/ui/qtmessages.h"
#include "platform/ui/reportpreview.h"
#include "platform/ui/waitcursor.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/splash.h"

#include <QDir>
#include <QFileInfo>

namespace vl {

namespace {
constexpr const char* kUnit = "modVorlane";
}

QString LockUnavailableText(const QString& programFolder, const QString& why)
{
    return QStringLiteral("Vorlane cannot make its lock file ") +
           QDir::toNativeSeparators(QDir(programFolder).filePath(QString::fromLatin1(singleinstance::LockFileName))) +
           QStringLiteral(" (") + why +
           QStringLiteral(").\r\n\r\nWithout it a second copy could change the same database. Vorlane needs "
                          "write access to its program folder.");
}

// Drops arguments[0], the program's path: {"vl", "/ADMIN", "/NOPICTURES"} gives "/ADMIN
// /NOPICTURES", and a list holding only the program gives an empty string.
QString CommandLineFrom(const QStringList& arguments)
{
    return arguments.mid(1).join(QLatin1Char(' '));
}

StartResult StartProgram(const QString& programFolder, const QStringList& arguments)
{
    StartResult r;
    appenv::setProgramFolder(programFolder);
    appenv::setCommandLine(CommandLineFrom(arguments));
    // No shoot is active at start, so the main window's title and its Close Shoot item begin from
    // an empty key.
    gsActiveShootKey.clear();
    gsActiveShootName.clear();

    // 1. One copy per program folder.
    const singleinstance::Result lock = singleinstance::acquire(programFolder);
    if (lock == singleinstance::Result::AlreadyRunning) {
        ShowWarning(QStringLiteral("Vorlane is already running!"), QStringLiteral("Application Already Running"));
        r.outcome = StartOutcome::AlreadyRunning;
        return r;
    }
    // Without the lock nothing keeps a second copy off the same database.
    if (lock == singleinstance::Result::Unavailable) {
        ShowWarning(LockUnavailableText(programFolder, singleinstance::failureText()),
                    QStringLiteral("Application Cannot Start"));
        r.outcome = StartOutcome::LockUnavailable;
        return r;
    }

    // 2. The database: open, upgraded, stamped. Refusal ends the start with
    // no word of its own (OpenDatabase shows its warnings itself).
    if (!OpenDatabase()) {
        // The lock is held by now, so it is given up here along with the connection.
        db::close();
        singleinstance::release();
        r.outcome = StartOutcome::DatabaseRefused;
        return r;
    }

    // 3.-5. The first window.
    if (appenv::hasSwitch(QStringLiteral("/SKIPSPLASH"))) {
        // Without the splash, the main window is shown at once.
        r.main = new frmMain;
        r.main->show();
    } else {
        // The splash shows itself in its constructor and, when its timer fires, shows the main
        // window, which is built hidden here.
        r.splash = new frmSplash;
        r.main = new frmMain;
    }
    r.outcome = StartOutcome::Running;
    return r;
}

void CloseApp()
{
    Trap(kUnit, "CloseApp",
        [&] {
            for (QWidget* w : forms::loaded()) {
                // The main window is skipped because CloseApp runs from inside its own close
                // handling.
                if (w->objectName().compare(QStringLiteral("frmMain"), Qt::CaseInsensitive) != 0)
                    forms::unload(w);
            }
            db::close();
        },
        false);
    // Outside Trap, so the lock is given up even when unloading a window or closing the database
    // raised an error.
    singleinstance::release();
}

int RunProgram(int argc, char** argv)
{
    Application app(argc, argv);
    // Closing windows never ends the loop by itself; only the main window's destruction does, so
    // the splash closing first cannot quit it.
    app.setQuitOnLastWindowClosed(false);
    installMessageService(std::make_shared<QtMessageService>());
    installQtReportFrontEnd();
    ui::InstallHourglassCursor();
    appenv::setExecutableName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());

    const StartResult r = StartProgram(QCoreApplication::applicationDirPath(), QCoreApplication::arguments());
    if (r.outcome != StartOutcome::Running || !r.main)
        return 0;
    // The program ends when the main window has unloaded.
    QObject::connect(r.main.data(), &QObject::destroyed, &app, &QCoreApplication::quit);
    const int code = app.exec();
    // Both run again after the loop, whatever path closed the main window.
    singleinstance::release();
    db::close();
    return code;
}

} // namespace vl
