#include "common/databaserefusal.h"

#include <sqlite3.h>

namespace vl {

QString DatabaseRefusalText(const ErrorInfo& error)
{
    // A failure of the driver (a negative number) says nothing of the cause.
    if (error.number <= 0)
        return QString();
    switch (error.number & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Another program is writing to the database (%1).").arg(error.description);
    case SQLITE_READONLY:
        return QStringLiteral("The database can only be read (%1).").arg(error.description);
    case SQLITE_FULL:
        return QStringLiteral("The disk is full (%1).").arg(error.description);
    default:
        return QString();
    }
}

} // namespace vl
