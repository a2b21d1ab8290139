#include "db/opendatabase.h"

#include "db/catalog.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/messages.h"

#include <QSqlQuery>
#include <optional>

namespace vl {

namespace {
UpgradeChain g_chain;

// The engine's primary result codes that say what a file is.
constexpr int kBusy = 5;      // SQLITE_BUSY
constexpr int kLocked = 6;    // SQLITE_LOCKED
constexpr int kCorrupt = 11;  // SQLITE_CORRUPT
constexpr int kNotADb = 26;   // SQLITE_NOTADB

FileCheck fromEngineError(int code, const QString& text)
{
    switch (code & 0xff) {
    case kCorrupt:
        return {FileState::Damaged, text};
    case kNotADb:
        return {FileState::Foreign, text};
    case kBusy:
    case kLocked:
    default:
        return {FileState::Unusable, text};
    }
}
} // namespace

FileCheck CheckOpenDatabase()
{
    if (!db::isOpen())
        return {FileState::Unusable, {}};
    try {
        // At most a few lines of findings: enough to name the damage.
        QSqlQuery q = db::exec(QStringLiteral("PRAGMA quick_check(5)"));
        QStringList findings;
        while (q.next())
            findings << q.value(0).toString();
        if (findings != QStringList{QStringLiteral("ok")})
            return {FileState::Damaged, findings.join(QStringLiteral("\r\n"))};
        for (const catalog::Table& t : catalog::tables()) {
            if (t.origin == catalog::Origin::Base && !t.workTable && !catalog::liveTableExists(t.name))
                return {FileState::Foreign, {}};
        }
    } catch (const AppError& e) {
        return fromEngineError(e.number(), e.description());
    }
    return {FileState::Ours, {}};
}

QString DamagedDatabaseText(const QString& detail)
{
    QString text = QStringLiteral("Database file Vorlane.mdb is damaged and cannot be used. Nothing has been written "
                                  "to it; restore it from a copy.");
    if (!detail.isEmpty())
        text += QStringLiteral("\r\n\r\n") + detail;
    return text;
}

void SetUpgradeChain(UpgradeChain chain)
{
    g_chain = std::move(chain);
}

QString ReadOnlyDatabaseText()
{
    return QStringLiteral("Database file Vorlane.mdb cannot be written: changes cannot be saved.\r\n\r\nThe "
                          "program starts so that the data can be read. To save changes, make the file writable "
                          "and start the program again.");
}

bool OpenDatabase()
{
    bool readOnly = false;
    try {
        FileCheck check;
        if (db::open(appenv::databasePath()))
            check = CheckOpenDatabase();
        else
            check = fromEngineError(db::lastOpenError(), db::lastOpenErrorText());
        if (check.state != FileState::Ours) {
            db::close();
            if (check.state == FileState::Damaged)
                ShowWarning(DamagedDatabaseText(check.detail), QStringLiteral("Damaged Database"));
            return false;
        }
        // A file that can only be read: the steps of the chain that write
        // fail, and the one warning below says so for all of them.
        readOnly = db::isReadOnly();
        std::optional<LogOnlyErrors> quiet;
        if (readOnly)
            quiet.emplace();
        db::useWriteAheadLog();
        if (!(g_chain ? g_chain() : DoDatabaseUpdates()))
            return false;
    } catch (...) {
        return false;
    }
    const QString stored = GetDbVersion();
    const QString mine = GetAppVersion();
    if (!stored.isEmpty() && stored == mine) {
        if (readOnly)
            ShowWarning(ReadOnlyDatabaseText(), QStringLiteral("Database Read Only"));
        return true;
    }
    ShowWarning(QStringLiteral("Database file Vorlane.mdb is not the correct version.\r\n\r\nDatabase Version is ") +
                    stored + QStringLiteral(". Application Version is ") + mine,
                QStringLiteral("Invalid Database Version"));
    return false;
}

} // namespace vl
