/*
 * Reads, probes, creates and writes the DbVersion table that holds the program's version stamp.
 * Every database call sits in a try block, so a failure comes back as empty text or false rather
 * than as an exception.
 */
#include "db/versionstamp.h"

#include "db/catalog.h"
#include "platform/connection.h"
#include "platform/version.h"

namespace vl {

QString GetAppVersion()
{
    return version::stampText();
}

QString GetDbVersion()
{
    try {
        QVariant v = db::scalar(QStringLiteral("SELECT DbVersion FROM DbVersion"));
        // A null stamp and a stamp of blanks both give empty text.
        return v.isNull() ? QString() : v.toString().trimmed();
    } catch (...) {
        return {};
    }
}

bool DbVersionTableExists()
{
    return db::probe(QStringLiteral("SELECT * FROM DbVersion"));
}

bool CreateDbVersionTable()
{
    try {
        catalog::createTable(catalog::requireTable(QStringLiteral("DBVersion")), true);
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveDbVersion()
{
    try {
        // The one row already holding this stamp stays as it is.
        const QVariant ours = db::scalar(QStringLiteral("SELECT count(*) = 1 AND min(DbVersion) IS ? FROM DbVersion"),
                                         {GetAppVersion()});
        // The query yields 1 only when the table holds exactly one row and that row equals the
        // stamp; IS also matches two nulls.
        if (ours.toInt() == 1)
            return true;
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM DbVersion"));
        db::exec(QStringLiteral("INSERT INTO DbVersion (DbVersion) VALUES (?)"), {GetAppVersion()});
        t.commit();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace vl
