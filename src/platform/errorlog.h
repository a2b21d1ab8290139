#pragma once
// Error reporting: HandleError builds the two-line report, writes it to the
// daily log in the program folder and shows it in "Application Error".
#include "platform/apperror.h"

#include <QString>
#include <functional>

namespace vl {

// Does nothing when no error is pending; otherwise logs and (when show)
// shows the report, then clears the error.
void HandleError(const QString& unit, const QString& procedure, ErrorInfo& error, bool show = true);
// While one lives, HandleError only logs: for work whose every failure one
// message of its caller already tells. Scopes nest.
class LogOnlyErrors {
public:
    LogOnlyErrors();
    ~LogOnlyErrors();
    LogOnlyErrors(const LogOnlyErrors&) = delete;
    LogOnlyErrors& operator=(const LogOnlyErrors&) = delete;
};
// Appends one entry to today's log. A log that cannot be written is
// silently skipped: it must never end the program.
void LogError(const QString& message);

// The report text of an error: "Error in Module ..." CR LF "Error Number ...".
QString BuildErrorMessage(const QString& unit, const QString& procedure, const ErrorInfo& error);
// Today's log file path.
QString ErrorLogPath();

// The trap of a procedure: runs the body; a raised error skips the rest of
// it and is reported under the unit and procedure. Answers false when an
// error was reported. A function keeps the result it held when the error
// occurred by assigning it inside the body:
//   QString r; Trap("modX", "Foo", [&] { r = ...; }); return r;
bool Trap(const char* unit, const char* procedure, const std::function<void()>& body, bool show = true);
// The same with the reporting done through the caller's own names.
bool Trap(const QString& unit, const QString& procedure, const std::function<void()>& body, bool show = true);

} // namespace vl
