/*
 * Lists shoots for purging and deletes them one at a time. PurgeShootData walks the chosen items
 * in order and calls PurgeShoot for each one; PurgeShoot deletes the Shoot row and commits, then
 * closes that shoot if it was the active one. The first thrown error stops the loop and is logged,
 * and an unavailable database is also shown by name for the item that failed.
 */
#include "exchange/shootpurge.h"

#include "common/activeshoot.h"
#include "exchange/databaserefusal.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"

namespace vl::exchange {

namespace {
constexpr const char* kPurgeUnit = "frmPurgeShootData";
}

QString PurgeShootListQuery()
{
    // ifnull turns a missing date or name into empty text, so the concatenated ShootInfo is never
    // NULL.
    return QStringLiteral("SELECT ifnull(strftime('%m/%d/%Y', StartDate), '') || ' - ' || ifnull(ShootName, '')"
                          " AS ShootInfo, gShootKey FROM Shoot ORDER BY StartDate, rowid");
}

void PurgeShoot(const QString& gShootKey)
{
    db::Transaction t;
    db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {gShootKey});
    t.commit();
    // The active shoot is closed only after the commit, so it stays open when the delete throws;
    // an empty active key never matches.
    if (!gsActiveShootKey.isEmpty() && gsActiveShootKey.compare(gShootKey, Qt::CaseInsensitive) == 0)
        CloseActiveShoot();
}

bool PurgeShootData(const QList<PurgeItem>& items, const std::function<void(const QString&)>& progress)
{
    HourglassScope hourglass;
    // current tracks the item under way so the catch can name the shoot that failed.
    const PurgeItem* current = nullptr;
    try {
        for (const PurgeItem& item : items) {
            current = &item;
            if (progress)
                progress(QStringLiteral("Purging ") + item.text);
            PurgeShoot(item.gShootKey);
        }
        return true;
    } catch (...) {
        ErrorInfo e = currentError();
        const QString words = DatabaseUnavailableText(e);
        HandleError(QString::fromLatin1(kPurgeUnit), QStringLiteral("PurgeShootData"), e);
        // A database that cannot take the delete now is said in plain words,
        // as the import says it.
        if (!words.isEmpty() && current)
            ShowWarning(QStringLiteral("Error purging ") + current->text + QStringLiteral("\r\n\r\n") + words +
                            QStringLiteral(" This shoot and the ones after it were not purged."),
                        QStringLiteral("Error Purging Shoot Data"));
        return false;
    }
}

} // namespace vl::exchange
