/*
 * Gives windows one shared signal object for shoot imports and finds out which shoots an import
 * replaced. ShootDeletionWatch puts a temporary table and trigger on the connection that record
 * every deleted Shoot key. replacedShoots answers the recorded keys that exist again in Shoot.
 * Database errors are swallowed throughout, leaving the watch idle or the list empty.
 */
#include "common/shootreplaced.h"

#include "platform/connection.h"

#include <QSqlQuery>

namespace vl {

ShootReplacedSignal& shootReplacedSignal()
{
    static ShootReplacedSignal s;
    return s;
}

QString ShootOfAgg(const QString& gAggKey)
{
    return db::scalar(QStringLiteral("SELECT gShootKey FROM Agg WHERE gAggKey = ?"), {gAggKey}).toString();
}

ShootDeletionWatch::ShootDeletionWatch()
{
    try {
        db::exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS DeletedShoot (gShootKey TEXT)"));
        // Clears keys left from an earlier watch when the table already existed.
        db::exec(QStringLiteral("DELETE FROM temp.DeletedShoot"));
        db::exec(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS NoteDeletedShoot AFTER DELETE ON main.Shoot "
                                "BEGIN INSERT INTO DeletedShoot (gShootKey) VALUES (old.gShootKey); END"));
        // Set only after all three statements succeed.
        m_watching = true;
    } catch (const AppError&) {
    }
}

ShootDeletionWatch::~ShootDeletionWatch()
{
    // Nothing to drop when setup failed or the connection is already closed.
    if (!m_watching || !db::isOpen())
        return;
    try {
        db::exec(QStringLiteral("DROP TRIGGER IF EXISTS temp.NoteDeletedShoot"));
        db::exec(QStringLiteral("DROP TABLE IF EXISTS temp.DeletedShoot"));
    } catch (const AppError&) {
    }
}

QStringList ShootDeletionWatch::replacedShoots() const
{
    QStringList keys;
    if (!m_watching)
        return keys;
    try {
        // The join keeps only keys that were stored again after being deleted; DISTINCT answers a
        // key once even when it was deleted more than once.
        QSqlQuery q = db::exec(QStringLiteral("SELECT DISTINCT d.gShootKey FROM temp.DeletedShoot AS d "
                                              "JOIN main.Shoot AS s ON s.gShootKey = d.gShootKey"));
        while (q.next())
            keys << q.value(0).toString();
    } catch (const AppError&) {
    }
    return keys;
}

} // namespace vl
