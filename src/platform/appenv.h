#pragma once
// Process-wide facts about where and how the program runs: the program
// folder, the executable's name and the command line. Tests set their own.
#include <QString>
#include <QStringList>

namespace vl::appenv {

// The folder of the executable, without a trailing separator, unless a test
// or the start-up code set another one.
QString programFolder();
void setProgramFolder(const QString& folder);

// The executable's file name without extension ("vorlane").
QString executableName();
void setExecutableName(const QString& name);

// The command line arguments after argv[0], joined by blanks.
QString commandLine();
void setCommandLine(const QString& line);
void setCommandLine(const QStringList& argsWithoutProgram);

// True when the upper-cased command line holds the switch anywhere.
bool hasSwitch(const QString& upperSwitch);

// Full path of the database file in the program folder.
QString databasePath();

constexpr const char* DatabaseFileName = "vorlane.mdb";

} // namespace vl::appenv

namespace vl {
// The program folder followed by exactly one "/".
QString GetAppPath();
} // namespace vl
