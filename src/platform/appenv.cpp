/*
 * Holds test or start-up overrides for the program folder, executable name and command line in
 * file-level state; each getter answers its override when one is set and otherwise derives the
 * value from the running application or the current folder.
 */
#include "platform/appenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vl::appenv {
namespace {
QString g_folder;
QString g_exe;
QString g_cmd;
bool g_cmdSet = false;
} // namespace

QString programFolder()
{
    // An empty folder means none was set, so setting the folder to an empty text restores the
    // default.
    if (!g_folder.isEmpty())
        return g_folder;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

void setProgramFolder(const QString& folder)
{
    // cleanPath drops a trailing separator, so "/opt/app/" is kept as "/opt/app".
    QString f = QDir::cleanPath(folder);
    g_folder = f;
}

QString executableName()
{
    if (!g_exe.isEmpty())
        return g_exe;
    return QStringLiteral("vorlane");
}

void setExecutableName(const QString& name)
{
    g_exe = name;
}

QString commandLine()
{
    // A separate flag lets a test set an empty command line, which an emptiness check could not
    // tell apart from none set.
    if (g_cmdSet)
        return g_cmd;
    if (QCoreApplication::instance()) {
        QStringList args = QCoreApplication::arguments();
        if (!args.isEmpty())
            args.removeFirst();
        return args.join(QLatin1Char(' '));
    }
    return {};
}

void setCommandLine(const QString& line)
{
    g_cmd = line;
    g_cmdSet = true;
}

void setCommandLine(const QStringList& argsWithoutProgram)
{
    setCommandLine(argsWithoutProgram.join(QLatin1Char(' ')));
}

bool hasSwitch(const QString& upperSwitch)
{
    // A case-insensitive substring test, so the switch also matches inside a longer argument.
    return commandLine().toUpper().contains(upperSwitch.toUpper());
}

QString databasePath()
{
    return QDir(programFolder()).filePath(QString::fromLatin1(DatabaseFileName));
}

} // namespace vl::appenv

namespace vl {

QString GetAppPath()
{
    QString folder = appenv::programFolder();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace vl
