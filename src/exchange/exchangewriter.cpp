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
    const QString tag = QStringLiteral("identification");
    writeLine(out, openingTagLine(tag));
    writeLine(out, nameLine(QStringLiteral("name"), name));
    writeLine(out, searchFieldsLine({}));
    writeLine(out, propertyLine(QStringLiteral("VorlaneVersion"), version::exchangeText()));
    writeLine(out, propertyLine(QStringLiteral("DateWritten"),
                                QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy HH:mm:ss"))));
    writeLine(out, closingTagLine(tag));
}

struct BlockQuery {
    BlockQuery(QString t, QString n, QString sf, QString f, bool d = false, QStringList c = {}, QString m = {})
        : table(std::move(t)), nameKey(std::move(n)), searchFields(std::move(sf)), from(std::move(f)), distinct(d),
          columns(std::move(c)), moreFrom(std::move(m))
    {
    }
    QString table;
    QString nameKey; // empty: "name"
    QString searchFields;
    QString from; // after "SELECT [DISTINCT] cols FROM "
    bool distinct = false;
    QStringList columns; // empty: every column of the table
    // Rows written after those of from (after "SELECT cols FROM "), empty
    // when none.
    QString moreFrom;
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

// The parameters of a query: the one given for each "?".
QVariantList paramsOf(const QString& sql, const QVariantList& params)
{
    return params.isEmpty() ? QVariantList() : QVariantList(sql.count(QLatin1Char('?')), params.first());
}

void writeRows(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
               const QStringList& columns, bool header);

// One table block; false when its rows could not be read (the block then
// holds what was written before the error). A failed write goes on up: the
// file is lost anyway.
bool writeBlock(QIODevice& out, const BlockQuery& q, const QVariantList& params)
{
    const QString tag = QStringLiteral("table");
    writeLine(out, openingTagLine(tag));
    writeLine(out, nameLine(q.nameKey.isEmpty() ? QStringLiteral("name") : q.nameKey, q.table));
    writeLine(out, searchFieldsLine(q.searchFields.split(QLatin1Char(','))));
    std::optional<FileWriteError> lost;
    const bool ok = Trap(kUnit, "bExportData", [&] {
        const QStringList cols = q.columns.isEmpty() ? tableColumns(q.table) : q.columns;
        const QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                                .arg(q.distinct ? QStringLiteral("DISTINCT ") : QString(),
                                     selectList(q.table, cols), q.from);
        try {
            exportData(out, q.table, sql, paramsOf(q.from, params), cols);
            if (!q.moreFrom.isEmpty())
                writeRows(out, q.table, QStringLiteral("SELECT %1 FROM %2").arg(selectList(q.table, cols), q.moreFrom),
                          paramsOf(q.moreFrom, params), cols, false);
        } catch (const FileWriteError& e) {
            lost = e;
        }
    });
    if (lost)
        throw *lost;
    if (!ok)
        ShowPlainMessage(QStringLiteral("Error"), QString());
    writeLine(out, closingTagLine(tag));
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

// The shooters that the shoot's teams, cash-option list and equipment rows
// name but that are not registered (a registration removed keeps them): the
// shoot file carries them beside the registered shooters, after them, so
// that every row of the file finds its shooter. A table the database lacks
// names none.
QString othersOfShoot(const QString& table)
{
    const std::pair<const char*, const char*> naming[] = {
        {"TeamShooter", "SELECT TeamShooter.gShooterKey FROM TeamShooter INNER JOIN Team ON Team.gTeamKey = "
                        "TeamShooter.gTeamKey WHERE Team.gShootKey = ?"},
        {"CashOption", "SELECT CashOption.gShooterKey FROM CashOption WHERE CashOption.gShootKey = ?"},
        {"Equipment", "SELECT Equipment.gShooterKey FROM Equipment INNER JOIN ComboAgg ON ComboAgg.gComboAggKey = "
                      "Equipment.gComboAggKey WHERE ComboAgg.gShootKey = ?"}};
    QStringList named;
    for (const auto& [t, sql] : naming) {
        if (catalog::liveTableExists(QString::fromLatin1(t)))
            named << QString::fromLatin1(sql);
    }
    if (named.isEmpty())
        return QString();
    return QStringLiteral("%1 WHERE %1.gShooterKey IN (%2) AND %1.gShooterKey NOT IN (SELECT Matches.gShooterKey FROM "
                          "Matches INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey WHERE Agg.gShootKey = ?)")
        .arg(table, named.join(QStringLiteral(" UNION ")));
}

const QString kMatchesOfShoot = QStringLiteral(
    "INNER JOIN Matches ON Matches.gShooterKey = %1.gShooterKey INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
    "WHERE Agg.gShootKey = ?");

} // namespace

void exportData(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
                const QStringList& columns)
{
    writeRows(out, table, sql, params, columns, true);
}

namespace {

// The rows of the query as row lines, after the header line when header.
void writeRows(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
               const QStringList& columns, bool header)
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
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    if (header)
        writeLine(out, headerLine(names));
    if (kinds.size() != rec.count())
        raise(err::DatabaseFailure, QStringLiteral("The columns of %1 do not match its layout").arg(table));
    QStringList cells;
    while (q.next()) {
        cells.clear();
        for (int i = 0; i < rec.count(); ++i)
            cells << cellText(q.value(i), kinds.at(i));
        writeLine(out, rowLine(cells));
    }
    if (q.lastError().isValid())
        throw db::toAppError(q.lastError());
}

} // namespace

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
        const QString shootId = QStringLiteral("shootid");
        writeLine(out, openingTagLine(shootId));
        writeLine(out, nameLine(QStringLiteral("name"), GetShootNameFromKey(gShootKey)));
        writeLine(out, searchFieldsLine({}));
        writeLine(out, propertyLine(QStringLiteral("shootid"), gShootKey));
        writeLine(out, propertyLine(QStringLiteral("daterange"), GetShootDateRangeFromKey(gShootKey)));
        writeLine(out, closingTagLine(shootId));

        const QString ofShoot = QStringLiteral("%1 WHERE %1.gShootKey = ?");
        const QList<BlockQuery> blocks{
            {"Org", {}, "gOrgKey", "Org INNER JOIN Shoot ON Shoot.gOrgKey = Org.gOrgKey WHERE Shoot.gShootKey = ?"},
            {"Region", {}, "gRegionKey",
             "Region INNER JOIN Shoot ON Shoot.gRegionKey = Region.gRegionKey WHERE Shoot.gShootKey = ?"},
            {"Range", {}, "gRangeKey",
             "Range INNER JOIN Shoot ON Shoot.gRangeKey = Range.gRangeKey WHERE Shoot.gShootKey = ?"},
            {"Shooter", {}, "gShooterKey", "Shooter " + kMatchesOfShoot.arg("Shooter"), true, {},
             othersOfShoot("Shooter")},
            {"Shooter_Org", {}, "gShooterKey,gOrgKey", "Shooter_Org " + kMatchesOfShoot.arg("Shooter_Org"), true, {},
             othersOfShoot("Shooter_Org")},
            {"ShooterAddress", {}, "gShooterKey", "ShooterAddress " + kMatchesOfShoot.arg("ShooterAddress"), true, {},
             othersOfShoot("ShooterAddress")},
            {"Shoot", "Name", "gShootKey", ofShoot.arg("Shoot")},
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
