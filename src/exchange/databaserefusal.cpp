/*
 * Turns an engine error into the sentence a refused change shows: the fixed wording for a lock, a
 * full disk or a read-only database, else the engine's own text.
 */
#include "exchange/databaserefusal.h"

#include <sqlite3.h>

namespace vl::exchange {

QString DatabaseUnavailableText(const ErrorInfo& e)
{
    if (e.number <= 0)
        return QString();
    // The low byte of an extended result code is its primary code, so every extended busy or
    // read-only code lands in its case.
    switch (e.number & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Another program is writing to the database (%1).").arg(e.description);
    case SQLITE_FULL:
        return QStringLiteral("The disk is full (%1).").arg(e.description);
    case SQLITE_READONLY:
        return QStringLiteral("The database cannot be written: the file, its folder or the files beside it are "
                              "read-only (%1).")
            .arg(e.description);
    default:
        return QString();
    }
}

QString DatabaseRefusalText(const ErrorInfo& e)
{
    const QString words = DatabaseUnavailableText(e);
    return words.isEmpty() ? e.description + QLatin1Char('.') : words;
}

} // namespace vl::exchange
