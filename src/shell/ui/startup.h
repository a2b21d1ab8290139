#pragma once
// Start-up and shutdown of the program.
#include <QPointer>
#include <QString>
#include <QStringList>

namespace vl {

class frmMain;
class frmSplash;

enum class StartOutcome {
    AlreadyRunning,  // another copy holds the program folder: warned, nothing else done
    LockUnavailable, // the lock file cannot be made (no write access): said why, nothing else done
    DatabaseRefused, // the database could not be opened, or its stamp does not match
    Running,         // the main window is loaded (shown, or hidden behind the splash)
};

struct StartResult {
    StartOutcome outcome = StartOutcome::DatabaseRefused;
    QPointer<frmMain> main;
    QPointer<frmSplash> splash; // only without "/SKIPSPLASH"
};

// The start-up sequence (Main) for the program folder and the process's
// arguments (arguments[0] is the program itself and never read for
// switches). Needs an application object; does not run the event loop.
// When the outcome is not Running, nothing is left open: no window, no
// connection, no lock.
StartResult StartProgram(const QString& programFolder, const QStringList& arguments);

// The warning shown when the lock file cannot be made in the folder.
QString LockUnavailableText(const QString& programFolder, const QString& why);

// The command line that the switches are looked for in: the arguments after
// the program's own path, joined by blanks.
QString CommandLineFrom(const QStringList& arguments);

// Unloads every loaded window but the main window, then closes the
// connection and gives up the single-instance lock. Errors go to the log
// only (unit "modVorlane", procedure "CloseApp").
void CloseApp();

// The whole program: application object, real message boxes, the wait
// cursor behind HourglassOn, StartProgram,
// then the event loop until the main window has unloaded.
int RunProgram(int argc, char** argv);

} // namespace vl
