/*
 * Answers the score tests with read-only queries, each run inside Trap so that an error is
 * reported and the answer stays false. ShootHasBeenScored lists the shoot's agg keys and finishes
 * that query before asking AggScored about each key.
 */
#include "common/scoretests.h"

#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>
#include <QStringList>

namespace vl {

namespace {
constexpr const char* kUnit = "modVorlane";
}

bool AggScored(const QString& gAggKey)
{
    bool scored = false;
    Trap(kUnit, "AggScored", [&] {
        const QVariant sum = db::scalar(QStringLiteral("SELECT SUM(Agg) FROM Matches WHERE gAggKey = ?"), {gAggKey});
        // SUM over no rows is null, so an agg without Matches rows is not scored; a sum of zero or
        // below is not scored either.
        scored = sum.isValid() && !sum.isNull() && sum.toDouble() > 0.0;
    });
    return scored;
}

bool ShootHasBeenScored(const QString& gShootKey)
{
    bool scored = false;
    Trap(kUnit, "ShootHasBeenScored", [&] {
        QStringList aggKeys;
        QSqlQuery q = db::exec(QStringLiteral("SELECT gAggKey FROM Agg WHERE gShootKey = ?"), {gShootKey});
        while (q.next())
            aggKeys << q.value(0).toString();
        q.finish();
        bool any = false;
        for (const QString& key : aggKeys)
            if (AggScored(key))
                any = true;
        scored = any;
    });
    return scored;
}

} // namespace vl
