/*
 * Reports errors: builds a two-line message, appends it with a timestamp to a per-day log file in
 * the program folder and shows it unless show is false or a LogOnlyErrors scope lives. Trap runs a
 * body and sends any exception it throws through currentError into HandleError.
 */
#include "platform/errorlog.h"

#include "platform/appenv.h"

#include "platform/messages.h"

#include <QDateTime>
#include <QFile>

namespace vl {

QString BuildErrorMessage(const QString& unit, const QString& procedure, const ErrorInfo& error)
{
    return QStringLiteral("Error in Module ") + unit + QStringLiteral(" Procedure ") + procedure +
           QStringLiteral("\r\nError Number ") + QString::number(error.number) + QStringLiteral(" - ") +
           error.description;
}

static QString logPathFor(const QDate& day)
{
    // The file is named executable name, underscore, the day as yyyyMMdd and ".ERR", inside the
    // program folder.
    return GetAppPath() + appenv::executableName() + QLatin1Char('_') + day.toString(QStringLiteral("yyyyMMdd")) +
           QStringLiteral(".ERR");
}

QString ErrorLogPath()
{
    return logPathFor(QDate::currentDate());
}

void LogError(const QString& message)
{
    const QString path = logPathFor(QDate::currentDate());
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
    QFile f(path);
    // Append mode keeps the day's earlier entries; a file that will not open drops this entry.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    f.write((stamp + message + QStringLiteral("\r\n")).toUtf8());
}

namespace {
// Counts live LogOnlyErrors scopes, so nested scopes keep reports log-only until the outermost one
// ends.
int g_logOnly = 0;
}

LogOnlyErrors::LogOnlyErrors()
{
    ++g_logOnly;
}

LogOnlyErrors::~LogOnlyErrors()
{
    --g_logOnly;
}

void HandleError(const QString& unit, const QString& procedure, ErrorInfo& error, bool show)
{
    if (!error.pending())
        return;
    const QString message = BuildErrorMessage(unit, procedure, error);
    // The error is cleared before it is logged or shown, so the caller's ErrorInfo is no longer
    // pending afterwards.
    error.clear();
    LogError(message);
    if (show && g_logOnly == 0)
        ShowWarning(message, QStringLiteral("Application Error"));
}

bool Trap(const QString& unit, const QString& procedure, const std::function<void()>& body, bool show)
{
    ErrorInfo e;
    try {
        body();
        return true;
    } catch (...) {
        e = currentError();
    }
    HandleError(unit, procedure, e, show);
    return false;
}

bool Trap(const char* unit, const char* procedure, const std::function<void()>& body, bool show)
{
    return Trap(QString::fromLatin1(unit), QString::fromLatin1(procedure), body, show);
}

} // namespace vl
