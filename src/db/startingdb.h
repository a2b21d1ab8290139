#pragma once
// The starting database, made from the SQL script kept with the sources.
#include <QString>

namespace vl {

// The script text (compiled into the program).
QString StartingDatabaseScript();
// Creates a new database file at path from the script. Never touches an
// existing file: answers false when one is there or the script fails.
bool CreateStartingDatabase(const QString& path, QString* error = nullptr);

} // namespace vl
