// The results CSV file, its equipment file and the association results file.
#include "exchange/resultscsv.h"

#include "common/lookups.h"
#include "db/opendatabase.h"
#include "exchange/databaserefusal.h"
#include "exchange/delimitedwriter.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/statement.h"
#include "platform/version.h"
#include "scoring/aggreport.h"
#include "scoring/comboaggreport.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

#include <algorithm>
#include <functional>
#include <vector>

namespace vl::exchange {

namespace {

constexpr const char* kUnit = "modImportExport";

const QString kDelimiter = QStringLiteral("\"");
const QString kSeparator = QStringLiteral(",");
const QString kExportError = QStringLiteral("Export Error");
const QString kNothingToExport = QStringLiteral("Nothing to Export");

// Member aggs the combination work table has columns for (Agg1..Agg12,
// AggAbbrev1..AggAbbrev12).
constexpr int kComboAggColumns = 12;
// Match and member-agg columns of the association file.
constexpr int kFixedColumns = 8;

// Removes the file of an earlier export when this one has nothing to write,
// so that it is never sent as if new.
void removeEarlier(const QString& target)
{
    if (!target.isEmpty() && QFileInfo(target).isFile())
        QFile::remove(target);
}

struct AggEntry {
    QString key;
    int matchCount = 0;
    bool warmup = false;
    QString abbrev;
    QString description;
};

struct ComboEntry {
    QString key;
    QString name;
};

// The shoot's aggs, in order of their date and type; a warning names the
// shoot when it has none.
std::vector<AggEntry> readAggs(const QString& gShootKey, const QString& shootName)
{
    std::vector<AggEntry> aggs;
    QSqlQuery q = db::exec(QStringLiteral("SELECT Agg.gAggKey, Agg.MatchCount, Agg.Warmup, AggType.Abbrev, "
                                          "AggType.Description FROM Agg INNER JOIN AggType ON "
                                          "AggType.gAggTypeKey = Agg.gAggTypeKey WHERE Agg.gShootKey = ? "
                                          "ORDER BY Agg.AggDate, AggType.Description, Agg.gAggKey"),
                           {gShootKey});
    const db::Columns at(q);
    const int key = at(QStringLiteral("gAggKey"));
    const int matchCount = at(QStringLiteral("MatchCount"));
    const int warmup = at(QStringLiteral("Warmup"));
    const int abbrev = at(QStringLiteral("Abbrev"));
    const int description = at(QStringLiteral("Description"));
    while (q.next())
        aggs.push_back({q.value(key).toString(), std::clamp(q.value(matchCount).toInt(), 0, kFixedColumns),
                        q.value(warmup).toBool(), q.value(abbrev).toString(), q.value(description).toString()});
    if (aggs.empty())
        ShowWarning(QStringLiteral("No aggs found to export for shoot ") + shootName, kNothingToExport);
    return aggs;
}

// The shoot's combination aggs by name; a warning names the shoot when it
// has none.
std::vector<ComboEntry> readCombos(const QString& gShootKey, const QString& shootName)
{
    std::vector<ComboEntry> combos;
    QSqlQuery q = db::exec(QStringLiteral("SELECT gComboAggKey, Name FROM ComboAgg WHERE gShootKey = ? "
                                          "ORDER BY Name, gComboAggKey"),
                           {gShootKey});
    const db::Columns at(q);
    const int key = at(QStringLiteral("gComboAggKey"));
    const int name = at(QStringLiteral("Name"));
    while (q.next())
        combos.push_back({q.value(key).toString(), q.value(name).toString()});
    if (combos.empty())
        ShowWarning(QStringLiteral("No Combination Aggs found to export for shoot ") + shootName, kNothingToExport);
    return combos;
}

// The rows of MatchRankReport in rank order: agg value, then the number of
// the tie mark ("T2" before "T10").
const QString kRankOrder =
    QStringLiteral(" FROM MatchRankReport ORDER BY Agg, CAST(SUBSTR(Tie, 2) AS INTEGER), \"Rank\", RecId");

bool invalidPath(const QString& sFileName, const ComboEntry& combo)
{
    if (IsValidPathName(sFileName))
        return false;
    HourglassOff();
    ShowWarning(sFileName + QStringLiteral(" is an invalid file name. Data for Combination Agg ") + combo.name
                    + QStringLiteral(" cannot be exported.\nPlease change the Combo Agg name to eliminate illegal "
                                     "characters and try again."),
                QStringLiteral("Illegal Export Filename"));
    HourglassOn(); // balanced by the scope of the export
    return true;
}

// Runs section(combo, n) for each of the shoot's combination aggs, n being
// its member aggs up to maxColumns, once ComboAggReport holds it (a
// preparation that finds nothing to report has warned and left the table
// empty). One whose preparation failed runs failedSection instead. A section
// that answers false (its file was lost) ends the run. Answers false when
// sFileName could not take a combination agg: that ends the export.
bool forEachCombo(const QString& gShootKey, const QString& shootName, const QString& sFileName, int maxColumns,
                  const std::function<bool(const ComboEntry&, int)>& section,
                  const std::function<void()>& failedSection)
{
    for (const ComboEntry& combo : readCombos(gShootKey, shootName)) {
        const int n = std::min(GetComboAggAggCount(combo.key), maxColumns);
        bool failed = false;
        if (!PrepComboAggReport(gShootKey, combo.key, combo.name, &failed) && failed) {
            failedSection();
            continue;
        }
        if (invalidPath(sFileName, combo))
            return false;
        if (!section(combo, n))
            break;
    }
    return true;
}

// Where the export stands: a section that wrote rows takes the shoot header
// (or field-name line); the file is put in place only when some section
// wrote rows.
struct Marks {
    bool headerPending = true;
    bool wroteRows = false;
    bool allWritten = true;
    void written(int rows)
    {
        if (rows > 0) {
            headerPending = false;
            wroteRows = true;
        }
    }
    // A section that could not be written: the file is no longer whole.
    void failed(const QString& warning)
    {
        allWritten = false;
        ShowWarning(warning, kExportError);
    }
    // Notes what a section's export did.
    void took(bool exported, int rows, const QString& failure)
    {
        if (exported)
            written(rows);
        else
            failed(failure);
    }
};

// Ends the file and answers whether it was put in place whole. A file with
// rows is put in place, replacing an earlier file: a whole one, and also one
// that a section failed or the export ended early (it holds the sections
// that were written; cut short, no signature line). One without rows, from
// an export where nothing failed, means there is nothing to export: an
// earlier file is removed. The earlier file stays byte for byte only where
// nothing new was written or a write failed (the new file is then lost). A
// failed commit raises FileWriteError.
bool finish(WholeFile& file, const Marks& marks, bool ended)
{
    if (file.lost())
        return false; // dropped when the write failed
    const bool whole = marks.allWritten && !ended;
    if (!marks.wroteRows) {
        file.cancel();
        if (whole)
            removeEarlier(file.target());
        return false;
    }
    file.commit();
    return whole;
}

// The options of every section: the double quote and the comma.
ExportOptions csv()
{
    ExportOptions o;
    o.delimiter = kDelimiter;
    o.separator = kSeparator;
    return o;
}

// A ranked section of the shoot's results file: field names, the row
// number as "Rank", its title, and the shoot's heading while it is pending;
// the numbers kept as text.
ExportOptions rankedSection(const QString& gShootKey, bool headerPending, const QString& title)
{
    ExportOptions o = csv();
    o.fieldNames = true;
    o.recNbr = true;
    o.recNbrName = QStringLiteral("Rank");
    o.shootKey = gShootKey;
    o.shootHeader = headerPending;
    o.title = title;
    o.numbersAsText = true;
    return o;
}

// Tells, once, that the work tables cannot be refilled: then nothing is
// written and every earlier file stays as it is. True when it told.
bool refusedByDatabase(const QString& shootName)
{
    const QString refusal = WorkTablesRefusal();
    if (refusal.isEmpty())
        return false;
    HourglassOff();
    ShowWarning(ExportStoppedText(shootName, refusal), kExportError);
    HourglassOn(); // balanced by the scope of the export
    return true;
}

} // namespace

QString VorlaneSignature()
{
    return QStringLiteral("Vorlane Benchrest Scoring System Version ") + QString::number(version::major())
           + QLatin1Char('.') + QString::number(version::minor()) + QLatin1Char('.')
           + QString::number(version::revision());
}

void AppendVorlaneSignature(WholeFile& file)
{
    Trap("modVorlane", "AppendVorlaneSignature", [&] {
        try {
            file.write(QByteArray("\r\n") + VorlaneSignature().toLatin1() + "\r\n");
        } catch (const FileWriteError& e) {
            raise(err::FileIo, file.failureText(e.description()));
        }
    });
}

QString WorkTablesRefusal()
{
    try {
        // Takes the write lock and changes a page, as a preparation would;
        // the rollback leaves the file as it was.
        db::Transaction t(db::Transaction::Begin::Immediate);
        ProbeWrite();
        t.rollback();
    } catch (const AppError& e) {
        return DatabaseRefusalText(e.info());
    }
    return QString();
}

QString ExportStoppedText(const QString& shootName, const QString& refusal)
{
    return QStringLiteral("The results of ") + shootName + QStringLiteral(" cannot be prepared for export.\r\n\r\n")
           + refusal
           + QStringLiteral(" No results file was written: the files of an earlier export, if any, were kept as they were.");
}

int GetComboAggAggCount(const QString& gComboAggKey)
{
    int count = 0;
    Trap(kUnit, "GetComboAggAggCount", [&] {
        count = db::scalar(QStringLiteral("SELECT COUNT(*) FROM ComboAgg_Agg INNER JOIN Agg ON Agg.gAggKey = "
                                          "ComboAgg_Agg.gAggKey WHERE ComboAgg_Agg.gComboAggKey = ? AND "
                                          "Agg.MatchCount IS NOT NULL"),
                           {gComboAggKey})
                    .toInt();
    });
    return count;
}

bool ExportShootTextFormat(const QString& sFileName, QString& sEquipFileName, const QString& gShootKey, bool bAggs,
                           bool bComboAggs, bool bEquipment)
{
    HourglassScope wait;
    bool answer = false;
    WholeFile results(sFileName);
    WholeFile equipment(sEquipFileName);
    const bool withEquipment = bEquipment && !sEquipFileName.isEmpty();
    bool equipmentWhole = false;
    const bool ok = Trap(kUnit, "ExportShootTextFormat", [&] {
        try {
            const QString shootName = GetShootNameFromKey(gShootKey);
            if (refusedByDatabase(shootName))
                return;
            results.open();
            Marks marks;

            if (bAggs) {
                const std::vector<AggEntry> aggs = readAggs(gShootKey, shootName);
                for (const AggEntry& agg : aggs) {
                    if (!PrepAggReport(agg.key)) {
                        marks.failed(QStringLiteral("Error Exporting Agg Data"));
                        continue;
                    }
                    ExportQuery query;
                    QString sql = QStringLiteral("SELECT ShooterName, KelvoId");
                    if (agg.warmup) {
                        sql += QStringLiteral(", Match0 AS Warmup");
                        query.withDecimals(QStringLiteral("Warmup"), 3);
                    }
                    for (int i = 1; i <= agg.matchCount; ++i) {
                        sql += QStringLiteral(", Match%1").arg(i);
                        query.withDecimals(QStringLiteral("Match%1").arg(i), 3);
                    }
                    sql += QStringLiteral(", Agg, Tie AS T") + kRankOrder;
                    query.sql = sql;
                    query.withDecimals(QStringLiteral("Agg"), 4);
                    ExportOptions o = rankedSection(gShootKey, marks.headerPending, agg.description);
                    o.matchCount = agg.matchCount;
                    o.aggKey = agg.key;
                    o.smallGroup = true;
                    int rows = 0;
                    const bool exported = ExportData(query, results, o, &rows);
                    marks.took(exported, rows, QStringLiteral("Error Exporting Agg Data"));
                    if (results.lost())
                        break; // nothing more can make the file whole
                }
            }

            bool ended = false;
            if (bComboAggs && !results.lost()) {
                bool equipmentStarted = false;
                bool comboFailed = false; // the equipment file then lacks its section
                Marks equipMarks;
                // A failed write of the equipment file ends that file only: the
                // earlier one stays, and the results go on.
                const auto equipmentWrite = [&](const std::function<void()>& write) {
                    if (equipment.lost())
                        return;
                    try {
                        write();
                    } catch (const FileWriteError& e) {
                        Trap(kUnit, "ExportShootTextFormat",
                             [&] { raise(err::FileIo, equipment.failureText(e.description())); });
                        equipMarks.failed(QStringLiteral("Error Exporting Equipment List"));
                    }
                };
                const auto section = [&](const ComboEntry& combo, int n) {
                    // Column titles: one row, one title per member agg.
                    ExportQuery titles;
                    titles.sql = QStringLiteral("SELECT 'Rank' AS C1, 'Shooter' AS C2, 'Kelvo Id' AS C3");
                    for (int i = 1; i <= n; ++i)
                        titles.sql += QStringLiteral(", AggAbbrev%1").arg(i);
                    titles.sql += QStringLiteral(", 'GrandAgg' AS C4, 'T' AS C5 FROM ComboAggReport "
                                                 "WHERE gComboAggKey = ? LIMIT 1");
                    titles.params = {combo.key};
                    ExportOptions titleOptions = csv();
                    titleOptions.shootKey = gShootKey;
                    titleOptions.shootHeader = marks.headerPending;
                    titleOptions.title = combo.name;
                    titleOptions.numbersAsText = true;
                    int rows = 0;
                    if (!ExportData(titles, results, titleOptions, &rows)) {
                        comboFailed = true;
                        marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                        return !results.lost();
                    }
                    marks.written(rows);
                    if (rows == 0)
                        return true; // nobody scored: no section at all
                    ExportQuery values;
                    values.sql = QStringLiteral("SELECT \"Rank\", ShooterName AS Shooter, KelvoId");
                    for (int i = 1; i <= n; ++i) {
                        values.sql += QStringLiteral(", Agg%1").arg(i);
                        values.withDecimals(QStringLiteral("Agg%1").arg(i), 4);
                    }
                    values.sql += QStringLiteral(", GrandAgg, Tie FROM ComboAggReport WHERE gComboAggKey = ? "
                                                 "ORDER BY \"Rank\", Tie");
                    values.params = {combo.key};
                    values.withDecimals(QStringLiteral("GrandAgg"), 4);
                    ExportOptions valueOptions = csv();
                    valueOptions.numbersAsText = true;
                    if (!ExportData(values, results, valueOptions)) {
                        marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                        if (results.lost())
                            return false;
                    }

                    if (withEquipment && !equipment.lost()) {
                        if (!equipmentStarted) {
                            equipmentStarted = true;
                            equipment.open();
                        }
                        ExportQuery list;
                        list.sql = QStringLiteral(
                            "SELECT c.ShooterName, e.Action, e.Caliber, e.Barrel, e.Smith, e.Stock, e.Stocker, "
                            "e.Blt_Wgt, e.Pwdr_Wgt, e.Scope_Pwr, e.Primer, e.\"Case\", e.Tuner, e.\"Trigger\" "
                            "FROM ComboAggReport AS c LEFT JOIN Equipment AS e ON e.gShooterKey = c.gShooterKey "
                            "AND e.gComboAggKey = c.gComboAggKey WHERE c.gComboAggKey = ? "
                            "ORDER BY c.GrandAgg, c.\"Rank\"");
                        list.params = {combo.key};
                        const ExportOptions listOptions = rankedSection(
                            gShootKey, equipMarks.headerPending, combo.name + QStringLiteral(" Equipment List"));
                        int listRows = 0;
                        const bool exported = ExportData(list, equipment, listOptions, &listRows);
                        equipMarks.took(exported, listRows, QStringLiteral("Error Exporting Equipment List"));
                    }
                    return true;
                };
                ended = !forEachCombo(gShootKey, shootName, sFileName, kComboAggColumns, section, [&] {
                    comboFailed = true;
                    marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                });
                // Cut short, the equipment file lacks sections too.
                const bool cut = ended || results.lost() || comboFailed;
                if (withEquipment && !equipment.lost()) {
                    if (!equipmentStarted) {
                        equipment.cancel();
                        if (!cut)
                            removeEarlier(sEquipFileName);
                    } else {
                        if (!cut && equipMarks.wroteRows)
                            AppendVorlaneSignature(equipment);
                        equipmentWrite([&] { equipmentWhole = finish(equipment, equipMarks, cut); });
                    }
                }
            }
            if (!ended && marks.wroteRows && !results.lost())
                AppendVorlaneSignature(results);
            answer = finish(results, marks, ended);
        } catch (const FileWriteError& e) {
            // The results file is lost: the earlier one stays as it was.
            raise(err::FileIo, results.failureText(e.description()));
        }
    });
    if (!ok)
        answer = false; // stopped part way: the earlier files stay as they were
    if (withEquipment && !equipmentWhole)
        sEquipFileName.clear();
    if (bEquipment && !bComboAggs)
        sEquipFileName.clear();
    return answer;
}

bool ExportShootKelvoFormat(const QString& sFileName, const QString& gShootKey)
{
    HourglassScope wait;
    bool answer = false;
    WholeFile file(sFileName);
    const bool ok = Trap(kUnit, "ExportShootKelvoFormat", [&] {
        try {
            const QString shootName = GetShootNameFromKey(gShootKey);
            const QString startDate = GetShootStartDateFromKey(gShootKey);
            const QString endDate = GetShootEndDateFromKey(gShootKey);
            if (refusedByDatabase(shootName))
                return;
            file.open();
            Marks marks; // headerPending: the field-name line

            const std::vector<AggEntry> aggs = readAggs(gShootKey, shootName);
            for (const AggEntry& agg : aggs) {
                if (!PrepAggReport(agg.key)) {
                    marks.failed(QStringLiteral("Error Exporting Agg Data"));
                    continue;
                }
                ExportQuery query;
                query.sql = QStringLiteral("SELECT ? AS ShootName, ? AS StartDate, ? AS EndDate, ? AS AggType, "
                                           "\"Rank\", ShooterName, KelvoId");
                query.params = {shootName, startDate, endDate, agg.abbrev};
                for (int i = 1; i <= kFixedColumns; ++i) {
                    if (i <= agg.matchCount) {
                        query.sql += QStringLiteral(", Match%1").arg(i);
                        query.withDecimals(QStringLiteral("Match%1").arg(i), 3);
                    } else {
                        query.sql += QStringLiteral(", NULL AS Match%1").arg(i);
                    }
                }
                query.sql += QStringLiteral(", Agg, Tie") + kRankOrder;
                query.withDecimals(QStringLiteral("Agg"), 4);
                ExportOptions o = csv();
                o.fieldNames = marks.headerPending;
                o.shootKey = gShootKey;
                o.matchCount = agg.matchCount;
                o.aggKey = agg.key;
                int rows = 0;
                const bool exported = ExportData(query, file, o, &rows);
                marks.took(exported, rows, QStringLiteral("Error Exporting Agg Data"));
                if (file.lost())
                    break; // nothing more can make the file whole
            }

            const auto section = [&](const ComboEntry& combo, int n) {
                ExportQuery titles;
                titles.sql = QStringLiteral("SELECT 'ShootName' AS C1, 'StartDate' AS C2, 'EndDate' AS C3, "
                                            "'ComboAggName' AS C4, 'Rank' AS C5, 'Shooter' AS C6, 'Kelvo Id' AS C7");
                for (int i = 1; i <= kFixedColumns; ++i)
                    titles.sql += i <= n ? QStringLiteral(", AggAbbrev%1").arg(i)
                                         : QStringLiteral(", 'Agg%1' AS T%1").arg(i);
                titles.sql += QStringLiteral(", 'GrandAgg' AS C8, 'Tie' AS C9 FROM ComboAggReport "
                                             "WHERE gComboAggKey = ? LIMIT 1");
                titles.params = {combo.key};
                ExportOptions titleOptions = csv();
                titleOptions.shootKey = gShootKey;
                titleOptions.numbersAsText = true;
                int rows = 0;
                if (!ExportData(titles, file, titleOptions, &rows)) {
                    marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                    return !file.lost();
                }
                if (rows == 0)
                    return true;
                // The field-name line stays pending for a later agg only; combination
                // blocks carry their own titles.
                marks.wroteRows = true;
                ExportQuery values;
                values.sql = QStringLiteral("SELECT ? AS ShootName, ? AS StartDate, ? AS EndDate, ? AS ComboAggName, "
                                            "\"Rank\", ShooterName AS Shooter, KelvoId");
                values.params = {shootName, startDate, endDate, combo.name};
                for (int i = 1; i <= kFixedColumns; ++i) {
                    if (i <= n) {
                        values.sql += QStringLiteral(", Agg%1").arg(i);
                        values.withDecimals(QStringLiteral("Agg%1").arg(i), 4);
                    } else {
                        values.sql += QStringLiteral(", NULL AS Agg%1").arg(i);
                    }
                }
                values.sql += QStringLiteral(", GrandAgg, Tie FROM ComboAggReport WHERE gComboAggKey = ? "
                                             "ORDER BY \"Rank\", Tie");
                values.params << combo.key;
                values.withDecimals(QStringLiteral("GrandAgg"), 4);
                if (!ExportData(values, file, csv())) {
                    marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                    return !file.lost();
                }
                return true;
            };
            // The file has room for eight member aggs; the grand agg counts them all.
            bool ended = false;
            if (!file.lost())
                ended = !forEachCombo(gShootKey, shootName, sFileName, kFixedColumns, section, [&] {
                    marks.failed(QStringLiteral("Error Exporting Combination Agg Data"));
                });
            answer = finish(file, marks, ended);
        } catch (const FileWriteError& e) {
            // The file is lost: the earlier one stays as it was.
            raise(err::FileIo, file.failureText(e.description()));
        }
    });
    return ok && answer; // stopped part way: the earlier file stays as it was
}

} // namespace vl::exchange
