/*
 * Opens the database, runs the upgrade chain and checks the stored version against the
 * application's. It also holds the active shoot's key and name, which SetActiveShoot and
 * CloseActiveShoot clear and fill while telling one observer.
 */
#include "shell/modvorlane.h"

#include "platform/appenv.h"
#include "platform/db.h"
#include "shell/dbupdate.h"
#include "shell/moderror.h"
#include "shell/modutil.h"
#include "shell/version.h"

#include <QSqlQuery>

namespace vl {

QString gsActiveShootKey;
QString gsActiveShootName;

namespace {
// One observer at a time; a new call replaces it, and a null pointer silences notifications.
ActiveShootObserver* g_observer = nullptr;
UpgradeChain g_chain;

void notify(bool becameActive)
{
    if (g_observer)
        g_observer->activeShootChanged(becameActive);
}
} // namespace

void SetActiveShootObserver(ActiveShootObserver* observer)
{
    g_observer = observer;
}

void SetUpgradeChain(UpgradeChain chain)
{
    g_chain = std::move(chain);
}

QString GetAppVersion()
{
    return version::stampText();
}

bool OpenDatabase()
{
    try {
        if (!db::open(appenv::databasePath()))
            return false;
        // An installed chain takes the place of DoDatabaseUpdates. A failure or exception in
        // opening or upgrading answers false with no message.
        if (!(g_chain ? g_chain() : DoDatabaseUpdates()))
            return false;
    } catch (...) {
        return false;
    }
    const QString stored = GetDbVersion();
    const QString mine = GetAppVersion();
    // An empty stored version never matches, so a missing or unreadable stamp also shows the
    // warning.
    if (!stored.isEmpty() && stored == mine)
        return true;
    ShowWarning(QStringLiteral("Database file Vorlane.mdb is not the correct version.\r\n\r\nDatabase Version is ") +
                    stored + QStringLiteral(". Application Version is ") + mine,
                QStringLiteral("Invalid Database Version"));
    return false;
}

void ReopenDatabase()
{
    try {
        db::reopen();
    } catch (...) {
    }
}

QString GetDbVersion()
{
    try {
        QVariant v = db::scalar(QStringLiteral("SELECT DbVersion FROM DbVersion"));
        // The value is trimmed, so stored trailing blanks do not spoil the comparison in
        // OpenDatabase.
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
        db::exec(QStringLiteral(
            "CREATE TABLE DBVersion (DbVersion TEXT(20) COLLATE NOCASE NOT NULL CHECK (length(DbVersion) <= 20))"));
        return true;
    } catch (...) {
        return false;
    }
}

bool SaveDbVersion()
{
    try {
        // The delete and the insert run in one transaction, and the commit is reached only when
        // both succeed, so the table keeps a single version row.
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM DbVersion"));
        db::exec(QStringLiteral("INSERT INTO DbVersion (DbVersion) VALUES (?)"), {GetAppVersion()});
        t.commit();
        return true;
    } catch (...) {
        return false;
    }
}

void SetActiveShoot(const QString& gShootKey)
{
    Trap("modVorlane", "SetActiveShoot", [&] {
        // The old shoot is cleared and the observer told false before the lookup, so an unknown
        // key leaves no shoot active; that case tells false a second time.
        gsActiveShootKey.clear();
        gsActiveShootName.clear();
        notify(false);
        QSqlQuery q = db::exec(QStringLiteral("SELECT gShootKey, ShootName FROM Shoot WHERE gShootKey = ?"),
                               {gShootKey});
        if (q.next()) {
            gsActiveShootKey = q.value(0).toString();
            gsActiveShootName = q.value(1).toString();
            notify(true);
        } else {
            notify(false);
        }
    });
}

void CloseActiveShoot()
{
    Trap("modVorlane", "CloseActiveShoot", [&] {
        gsActiveShootKey.clear();
        gsActiveShootName.clear();
        notify(false);
    });
}

} // namespace vl
