#include "db/opendatabase.h"

#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/messages.h"

namespace vl {

namespace {
UpgradeChain g_chain;
}

void SetUpgradeChain(UpgradeChain chain)
{
    g_chain = std::move(chain);
}

bool OpenDatabase()
{
    try {
        if (!db::open(appenv::databasePath()))
            return false;
        if (!(g_chain ? g_chain() : DoDatabaseUpdates()))
            return false;
    } catch (...) {
        return false;
    }
    const QString stored = GetDbVersion();
    const QString mine = GetAppVersion();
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

} // namespace vl
