/*
 * Keeps the active shoot's key and name in two globals and announces each change through one
 * shared signal object. Each entry point clears both globals and emits changed(false) first;
 * SetActiveShoot then fills them from the matching Shoot row and emits changed(true), or emits
 * changed(false) again when no row matches. Both bodies run inside Trap under the unit name in
 * kUnit.
 */
#include "common/activeshoot.h"

#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>

namespace vl {

QString gsActiveShootKey;
QString gsActiveShootName;

namespace {
constexpr const char* kUnit = "modVorlane";

void notify(bool becameActive)
{
    emit activeShootSignal().changed(becameActive);
}
} // namespace

ActiveShootSignal& activeShootSignal()
{
    // A function-local static: every caller connects to and emits on the one instance, made on
    // first use.
    static ActiveShootSignal s;
    return s;
}

void SetActiveShoot(const QString& gShootKey)
{
    Trap(kUnit, "SetActiveShoot", [&] {
        gsActiveShootKey.clear();
        gsActiveShootName.clear();
        // Listeners hear changed(false) before the lookup, so a key without a Shoot row gives them
        // changed(false) twice.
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
    Trap(kUnit, "CloseActiveShoot", [&] {
        gsActiveShootKey.clear();
        gsActiveShootName.clear();
        notify(false);
    });
}

} // namespace vl
