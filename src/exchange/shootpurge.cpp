#include "exchange/shootpurge.h"

#include "common/activeshoot.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"

namespace vl::exchange {

namespace {
constexpr const char* kPurgeUnit = "frmPurgeShootData";
}

QString PurgeShootListQuery()
{
    return QStringLiteral("SELECT ifnull(strftime('%m/%d/%Y', StartDate), '') || ' - ' || ifnull(ShootName, '')"
                          " AS ShootInfo, gShootKey FROM Shoot ORDER BY StartDate, rowid");
}

void PurgeShoot(const QString& gShootKey)
{
    db::Transaction t;
    db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {gShootKey});
    t.commit();
    if (!gsActiveShootKey.isEmpty() && gsActiveShootKey.compare(gShootKey, Qt::CaseInsensitive) == 0)
        CloseActiveShoot();
}

bool PurgeShootData(const QList<PurgeItem>& items, const std::function<void(const QString&)>& progress)
{
    HourglassScope hourglass;
    return Trap(kPurgeUnit, "PurgeShootData", [&] {
        for (const PurgeItem& item : items) {
            if (progress)
                progress(QStringLiteral("Purging ") + item.text);
            PurgeShoot(item.gShootKey);
        }
    });
}

} // namespace vl::exchange
