// Writes the shoot file and the shooter file.
#include "exchange/exchangefiles.h"

#include "common/lookups.h"
#include "db/catalog.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/sqlmeta.h"
#include "platform/version.h"

#include <QDateTime>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace vl::exchange {

namespace {

// A write that fails raises FileWriteError: it ends the whole file, not one
// block.
void writeLine(QIODevice& out, const QString& line)
{
    WriteOrRaise(out, toCp1252(line) + kLineEnd);
}

void writeIdentification(QIODevice& out, const QString& name)
{
    writeLine(out, QStringLiteral("<identification>"));
    writeLine(out, QStringLiteral("name=") + name);
    writeLine(out, QStringLiteral("searchfields="));
    writeLine(out, QStringLiteral("VorlaneVersion=") + version::exchangeText());
    writeLine(out, QStringLiteral("DateWritten=")
                       + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy HH:mm:ss")));
    writeLine(out, QStringLiteral("</identification>"));
}

struct BlockQuery {
    BlockQuery(QString t, QString n, QString sf, QString f, bool d = false, QStringList c = {})
        : table(std::move(t)), nameLine(std::move(n)), searchFields(std::move(sf)), from(std::move(f)), distinct(d),
          columns(std::move(c))
    {
    }
    QString table;
    QString nameLine;
    QString searchFields;
    QString from; // after "SELECT [DISTINCT] cols FROM "
    bool distinct = false;
    QStringList columns; // empty: every column of the table
};

// The table's columns in table order, as "Table"."Column".
QString selectList(const QString& table, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << sqlmeta::quoteIdentifier(table) + QLatin1Char('.') + sqlmeta::quoteIdentifier(c);
    return parts.join(QStringLiteral(", "));
}

QStringList tableColumns(const QString& table)
{
    QStringList names;
    for (const catalog::LiveColumn& c : catalog::liveColumns(table))
        names << c.name;
    if (names.isEmpty())
        raise(err::DatabaseFailure, QStringLiteral("Table %1 is missing").arg(table));
    return names;
}

// One table block; false when its rows could not be read (the block then
// holds what was written before the error). A failed write goes on up: the
// file is lost anyway.
bool writeBlock(QIODevice& out, const BlockQuery& q, const QVariantList& params)
{
    writeLine(out, QStringLiteral("<table>"));
    writeLine(out, q.nameLine.isEmpty() ? QStringLiteral("name=") + q.table : q.nameLine);
    writeLine(out, QStringLiteral("searchfields=") + q.searchFields);
    std::optional<FileWriteError> lost;
    const bool ok = Trap(kUnit, "bExportData", [&] {
        const QStringList cols = q.columns.isEmpty() ? tableColumns(q.table) : q.columns;
        const QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                                .arg(q.distinct ? QStringLiteral("DISTINCT ") : QString(),
                                     selectList(q.table, cols), q.from);
        try {
            exportData(out, q.table, sql, q.from.contains(QLatin1Char('?')) ? params : QVariantList(), cols);
        } catch (const FileWriteError& e) {
            lost = e;
        }
    });
    if (lost)
        throw *lost;
    if (!ok)
        ShowPlainMessage(QStringLiteral("Error"), QString());
    writeLine(out, QStringLiteral("</table>"));
    return ok;
}

// Every block, also after one that failed; true when all were read.
bool writeBlocks(QIODevice& out, const QList<BlockQuery>& blocks, const QVariantList& params)
{
    bool whole = true;
    for (const BlockQuery& b : blocks)
        whole = writeBlock(out, b, params) && whole;
    return whole;
}

// Writes the file under a temporary name beside path and puts it in place
// only once every byte is on disk: after a failure the file at path is as it
// was. body answers false when a block could not be read; the file then is
// put in place (each block is closed) but the answer is false. errorText
// gets the reason of a failure.
bool writeFile(const char* procedure, const QString& path, QString& errorText,
               const std::function<bool(QIODevice&)>& body)
{
    HourglassScope wait;
    WholeFile file(path);
    bool whole = false;
    const bool ok = Trap(kUnit, procedure, [&] {
        try {
            whole = body(file.open());
            file.commit();
        } catch (const FileWriteError& e) {
            errorText = file.failureText(e.description());
            raise(err::FileIo, errorText);
        } catch (const AppError& e) {
            errorText = e.description();
            throw;
        }
    });
    if (ok && !whole)
        errorText = QStringLiteral("Not every table could be read: %1 is not complete.").arg(path);
    return ok && whole;
}

const QString kMatchesOfShoot = QStringLiteral(
    "INNER JOIN Matches ON Matches.gShooterKey = %1.gShooterKey INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
    "WHERE Agg.gShootKey = ?");

} // namespace

void exportData(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
                const QStringList& columns)
{
    const QList<catalog::LiveColumn> live = catalog::liveColumns(table);
    QList<catalog::Kind> kinds;
    if (columns.isEmpty()) {
        for (const catalog::LiveColumn& c : live)
            kinds << c.kind;
    } else {
        for (const QString& name : columns) {
            auto it = std::find_if(live.begin(), live.end(),
                                   [&](const catalog::LiveColumn& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
            if (it == live.end())
                raise(err::ItemNotFound, QStringLiteral("Column %1 is not in %2").arg(name, table));
            kinds << it->kind;
        }
    }
    QSqlQuery q = db::exec(sql, params);
    const QSqlRecord rec = q.record();
    QStringList header;
    for (int i = 0; i < rec.count(); ++i)
        header << rec.fieldName(i);
    writeLine(out, header.join(QLatin1Char('\t')));
    if (kinds.size() != rec.count())
        raise(err::DatabaseFailure, QStringLiteral("The columns of %1 do not match its layout").arg(table));
    QStringList cells;
    while (q.next()) {
        cells.clear();
        for (int i = 0; i < rec.count(); ++i)
            cells << escapeCell(cellText(q.value(i), kinds.at(i)));
        writeLine(out, cells.join(QLatin1Char('\t')));
    }
    if (q.lastError().isValid())
        throw db::toAppError(q.lastError());
}

bool bExportShoot(const QString& path, const QString& gShootKey, QString& errorText)
{
    // A key of no shoot would give a file of empty blocks; no file is written.
    const bool known = Trap(kUnit, "bExportShoot", [&] {
        if (!db::scalar(QStringLiteral("SELECT 1 FROM Shoot WHERE gShootKey = ?"), {gShootKey}).isValid())
            raise(err::ItemNotFound, QStringLiteral("No shoot has the key %1").arg(gShootKey));
    });
    if (!known)
        return false;
    return writeFile("bExportShoot", path, errorText, [&](QIODevice& out) {
        writeIdentification(out, QStringLiteral("Vorlane Shoot Export"));
        writeLine(out, QStringLiteral("<shootid>"));
        writeLine(out, QStringLiteral("name=") + GetShootNameFromKey(gShootKey));
        writeLine(out, QStringLiteral("searchfields="));
        writeLine(out, QStringLiteral("shootid=") + gShootKey);
        writeLine(out, QStringLiteral("daterange=") + GetShootDateRangeFromKey(gShootKey));
        writeLine(out, QStringLiteral("</shootid>"));

        const QString ofShoot = QStringLiteral("%1 WHERE %1.gShootKey = ?");
        const QList<BlockQuery> blocks{
            {"Org", {}, "gOrgKey", "Org INNER JOIN Shoot ON Shoot.gOrgKey = Org.gOrgKey WHERE Shoot.gShootKey = ?"},
            {"Region", {}, "gRegionKey",
             "Region INNER JOIN Shoot ON Shoot.gRegionKey = Region.gRegionKey WHERE Shoot.gShootKey = ?"},
            {"Range", {}, "gRangeKey",
             "Range INNER JOIN Shoot ON Shoot.gRangeKey = Range.gRangeKey WHERE Shoot.gShootKey = ?"},
            {"Shooter", {}, "gShooterKey", "Shooter " + kMatchesOfShoot.arg("Shooter"), true},
            {"Shooter_Org", {}, "gShooterKey,gOrgKey", "Shooter_Org " + kMatchesOfShoot.arg("Shooter_Org"), true},
            {"ShooterAddress", {}, "gShooterKey", "ShooterAddress " + kMatchesOfShoot.arg("ShooterAddress"), true},
            {"Shoot", "Name=Shoot", "gShootKey", ofShoot.arg("Shoot")},
            {"AggType", {}, "gAggTypeKey",
             "AggType INNER JOIN Agg ON Agg.gAggTypeKey = AggType.gAggTypeKey WHERE Agg.gShootKey = ?"},
            {"Agg", {}, "gAggKey", ofShoot.arg("Agg")},
            {"ComboAgg", {}, "gComboAggKey", ofShoot.arg("ComboAgg")},
            {"ComboAgg_Agg", {}, "gComboAggKey,gAggKey",
             "ComboAgg_Agg INNER JOIN ComboAgg ON ComboAgg.gComboAggKey = ComboAgg_Agg.gComboAggKey "
             "WHERE ComboAgg.gShootKey = ?"},
            {"Matches", {}, "gAggKey,gShooterKey",
             "Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey WHERE Agg.gShootKey = ?"},
            {"Equipment", {}, "gEquipmentKey,gComboAggKey",
             "Equipment INNER JOIN ComboAgg ON ComboAgg.gComboAggKey = Equipment.gComboAggKey "
             "WHERE ComboAgg.gShootKey = ?"},
            {"TeamType", {}, "gTeamTypeKey", "TeamType"},
            {"Team", {}, "gTeamKey", ofShoot.arg("Team")},
            {"TeamShooter", {}, "gTeamShooterKey",
             "TeamShooter INNER JOIN Team ON Team.gTeamKey = TeamShooter.gTeamKey WHERE Team.gShootKey = ?", false,
             {"gTeamShooterKey", "gTeamKey", "gShooterKey"}},
            {"CashOption", {}, "gCashOptionKey", ofShoot.arg("CashOption"), false,
             {"gCashOptionKey", "gShootKey", "gShooterKey"}},
        };
        return writeBlocks(out, blocks, {gShootKey});
    });
}

bool bExportShooterData(const QString& path, QString& errorText)
{
    return writeFile("bExportShooterData", path, errorText, [&](QIODevice& out) {
        writeIdentification(out, QStringLiteral("Vorlane Shooter Export"));
        const QList<BlockQuery> blocks{
            {"Org", {}, "gOrgKey", "Org"},
            {"Region", {}, "gRegionKey", "Region"},
            {"Shooter", {}, "gShooterKey", "Shooter"},
            {"Shooter_Org", {}, "gShooterKey,gOrgKey", "Shooter_Org"},
            {"ShooterAddress", {}, "gShooterKey", "ShooterAddress", true},
        };
        return writeBlocks(out, blocks, {});
    });
}

} // namespace vl::exchange
