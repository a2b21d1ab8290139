/*
 * Builds and checks the target labels printed for a shoot. CheckTargetLabelRange checks the four
 * range boxes as typed, and BuildTargetLabels then refills the TargetLabels work table from the
 * chosen agg keys. The agg list query feeds the window its choices. TargetLabelText composes each
 * label's text from the agg's abbreviation, competitor number and match. All writes go through one
 * transaction, under the error unit kUnit.
 */
#include "registration/targetlabels.h"

#include "platform/connection.h"
#include "platform/errorlog.h"
#include "registration/compnumbers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vl {

namespace {
// Unit name that Trap reports failures under, paired with the procedure name.
constexpr const char* kUnit = "frmTargetLabels";

// A whole number above 0, or 0.
int positive(const QString& text)
{
    // Leading and trailing blanks are ignored, so " 12 " reads as 12, while "-3", "abc" and "" all
    // read as 0.
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n > 0 ? n : 0;
}
} // namespace

// Its columns by position are 0 key, 1 Distance, 2 AggDesc, 3 MatchCount, 4 Warmup and 5 Shots;
// the one "?" takes the shoot key.
QString TargetLabelsAggListQuery()
{
    return QStringLiteral("SELECT Agg.gAggKey, AggType.Distance, AggType.Abbrev || ' - ' || AggType.Description "
                          "AS AggDesc, Agg.MatchCount, Agg.Warmup, AggType.Shots FROM AggType INNER JOIN Agg ON "
                          "AggType.gAggTypeKey = Agg.gAggTypeKey WHERE Agg.gShootKey = ? "
                          "ORDER BY AggType.Distance, AggType.Abbrev");
}

QString TargetLabelText(const QString& abbrev, int relay, int bench, int match)
{
    // For abbreviation "Highpower", relay 2, bench 7 and match 0, this gives "H-", then
    // CompNoText(2, 7), then "-W". Match 3 would end in "-3" instead.
    return abbrev.left(1) + QLatin1Char('-') + CompNoText(relay, bench) + QLatin1Char('-') +
           (match == 0 ? QStringLiteral("W") : QString::number(match));
}

TargetLabelRangeFault CheckTargetLabelRange(const QString& fromRelay, const QString& toRelay,
                                            const QString& firstBench, const QString& lastBench)
{
    // Each box must hold a number above 0, checked in the order of the form.
    const struct {
        // The struct holds references to the parameters, so the table is valid only during this
        // call.
        const QString& value;
        const char* caption;
        const char* field;
    } boxes[] = {{fromRelay, "Relay From", "txtFromRelay"},
                 {toRelay, "Relay To", "txtToRelay"},
                 {firstBench, "First Bench", "txtFirstBench"},
                 {lastBench, "Last Bench", "txtLastBench"}};
    for (const auto& box : boxes) {
        const QString caption = QString::fromLatin1(box.caption);
        // The first bad box returns at once, so a blank Relay From hides any later faults.
        if (positive(box.value) == 0)
            return {QStringLiteral("Invalid ") + caption,
                    caption + QStringLiteral(" must be a number greater than 0 !"), QString::fromLatin1(box.field)};
    }
    // Both values here are already known to be above 0. For example, First "5" and Last "3" give
    // "Invalid Bench Range" with focus on txtFirstBench.
    if (positive(firstBench) > positive(lastBench))
        return {QStringLiteral("Invalid Bench Range"), QStringLiteral("First Bench must be less or equal to Last Bench!"),
                QStringLiteral("txtFirstBench")};
    // An inverted relay range would print an empty sheet.
    if (positive(fromRelay) > positive(toRelay))
        return {QStringLiteral("Invalid Relay Range"), QStringLiteral("Relay From must be less or equal to Relay To!"),
                QStringLiteral("txtFromRelay")};
    // A default fault has an empty title, which ok() reads as success.
    return {};
}

int BuildTargetLabels(const QString& shootName, const QStringList& aggKeys, int fromRelay, int toRelay,
                      int firstBench, int lastBench)
{
    // Stays -1 unless the lambda runs to its end, so any thrown failure answers -1.
    int written = -1;
    Trap(kUnit, "BuildTargetLabels", [&] {
        db::Transaction t;
        // The table is emptied inside the transaction, so the deletion only stands together with
        // the new rows.
        db::exec(QStringLiteral("DELETE FROM TargetLabels"));
        QSqlQuery insert(db::connection());
        if (!insert.prepare(QStringLiteral("INSERT INTO TargetLabels (\"Label\", ShootName) VALUES (?, ?)")))
            throw db::toAppError(insert.lastError());
        int count = 0;
        for (const QString& key : aggKeys) {
            QSqlQuery agg = db::exec(QStringLiteral("SELECT AggType.Abbrev, Agg.MatchCount, Agg.Warmup FROM AggType "
                                                    "INNER JOIN Agg ON AggType.gAggTypeKey = Agg.gAggTypeKey "
                                                    "WHERE Agg.gAggKey = ?"),
                                     {key});
            // A key with no matching agg is skipped and adds no rows.
            if (!agg.next())
                continue;
            const QString abbrev = agg.value(0).toString();
            const int matchCount = agg.value(1).toInt();
            const bool warmup = agg.value(2).toBool();
            const QString sheetName = shootName + QStringLiteral("  ") + abbrev;
            // A warm-up agg starts at match 0, which is labelled "W". For example, MatchCount 3
            // with a warm-up, relays 1 to 2 and benches 1 to 5 gives 4 × 2 × 5 = 40 rows.
            for (int match = warmup ? 0 : 1; match <= matchCount; ++match) {
                for (int relay = fromRelay; relay <= toRelay; ++relay) {
                    for (int bench = firstBench; bench <= lastBench; ++bench) {
                        insert.bindValue(0, TargetLabelText(abbrev, relay, bench, match));
                        insert.bindValue(1, sheetName);
                        if (!insert.exec())
                            throw db::toAppError(insert.lastError());
                        ++count;
                    }
                }
            }
        }
        // Commit is reached only after every insert has succeeded; an empty aggKeys list commits
        // an empty table and answers 0.
        t.commit();
        written = count;
    });
    return written;
}

} // namespace vl
