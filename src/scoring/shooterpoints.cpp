/*
 * Rebuilds the work table SOY inside one transaction. It empties SOY, reads the two typed dates
 * through ParsePointsDate, and lists the region's aggs in shoot and agg date order. For each agg
 * it reads the counted match rows in Matches.Agg order, and each row earns points by its position.
 * Points are summed per shooter in a hash that points into a list kept in first-appearance order.
 * That list is sorted by points and written back with running ranks, and a failed run ends with
 * SOY emptied again.
 */
#include "scoring/shooterpoints.h"

#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QHash>
#include <algorithm>
#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace vl {

namespace {

// Unit name under which Trap reports failures of this file.
constexpr const char* kUnit = "modVorlane";

struct ShooterPoints {
    QString key;
    QString name;
    int points = 0;
};

// Turns an unreadable or impossible date into a raised TypeMismatch, which ends the run before any
// agg is read, so Trap answers false.
QDate requireDate(const QString& text)
{
    const QDate d = ParsePointsDate(text);
    if (!d.isValid())
        raise(err::TypeMismatch, QStringLiteral("Type mismatch: the date text is not a date"));
    return d;
}

} // namespace

QDate ParsePointsDate(const QString& text)
{
    // The back reference \2 requires both separators to be the same, so "6/15/2024" reads but
    // "6/15-2024" does not.
    static const QRegularExpression monthFirst(
        QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    static const QRegularExpression isoDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    const QString t = text.trimmed();
    QRegularExpressionMatch m = isoDate.match(t);
    // QDate built from fields that do not exist, such as month 13 or February 30, is itself
    // invalid, so no separate range check is made.
    if (m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = monthFirst.match(t);
    // Captures 1, 3 and 4 are month, day and year: "6.15.2024" gives QDate(2024, 6, 15).
    if (m.hasMatch())
        return QDate(m.captured(4).toInt(), m.captured(1).toInt(), m.captured(3).toInt());
    return QDate();
}

void GenerateShooterPoints(const QString& regionCode, const QString& startDate, const QString& endDate)
{
    const bool ok = Trap(kUnit, "GenerateShooterPoints", [&] {
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM SOY"));
        const QDate from = requireDate(startDate);
        const QDate to = requireDate(endDate);

        // The counted aggs: the whole shoot lies within the range. Dates are
        // compared by their day, whatever time a stored value carries.
        QSqlQuery aggs = db::exec(
            QStringLiteral("SELECT Agg.gAggKey FROM ((Agg INNER JOIN Shoot ON Agg.gShootKey = Shoot.gShootKey)"
                           " INNER JOIN Region ON Shoot.gRegionKey = Region.gRegionKey)"
                           " INNER JOIN Org ON Region.gOrgKey = Org.gOrgKey"
                           " WHERE Region.RegionCode = ? AND Org.Abbrev = 'KELVO'"
                           " AND date(Shoot.StartDate) >= ? AND date(Shoot.EndDate) <= ?"
                           " ORDER BY Shoot.StartDate, Shoot.gShootKey, Agg.AggDate, Agg.gAggKey"),
            {regionCode, db::dateToText(from), db::dateToText(to)});
        QStringList aggKeys;
        while (aggs.next())
            aggKeys << aggs.value(0).toString();

        // Points are summed per shooter key; a shooter keeps the name of his
        // first counted row and the place of his first appearance.
        QList<ShooterPoints> rows;
        // Maps the upper-cased shooter key to its position in rows, so keys differing only in
        // letter case add to one row; that row keeps the key as first read.
        QHash<QString, qsizetype> index;
        const QString rowsSql = QStringLiteral("SELECT Matches.gShooterKey, ") +
                                GetShooterNameSql(QStringLiteral("N|FLS")) +
                                QStringLiteral(" FROM Matches INNER JOIN Shooter ON Matches.gShooterKey = "
                                               "Shooter.gShooterKey WHERE Matches.gAggKey = ?"
                                               " AND Matches.\"Exclude\" = 0 AND Matches.DQ = 0"
                                               " ORDER BY Matches.Agg");
        for (const QString& aggKey : aggKeys) {
            QSqlQuery q = db::exec(rowsSql, {aggKey});
            // All rows of the agg are read first because every row's points depend on the row
            // count n.
            QList<std::pair<QString, QString>> placed;
            while (q.next())
                placed.append({q.value(0).toString(), q.value(1).toString()});
            const qsizetype n = placed.size();
            // Position p starts at 1 and a row earns n - p, so four rows earn 3, 2, 1 and 0, and
            // an agg with a single row gives nothing.
            for (qsizetype p = 1; p <= n; ++p) {
                const auto& [key, name] = placed[p - 1];
                const QString id = key.toUpper();
                auto it = index.constFind(id);
                if (it == index.constEnd()) {
                    it = index.insert(id, rows.size());
                    rows.append({key, name, 0});
                }
                rows[*it].points += int(n - p);
            }
        }

        // One row and one rank per shooter: descending points, equal points
        // in the order the shooters first appeared.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ShooterPoints& a, const ShooterPoints& b) { return a.points > b.points; });
        // Ranks run 1, 2, 3 in sorted order with no sharing: two shooters with equal points still
        // get consecutive ranks.
        int rank = 0;
        for (const ShooterPoints& r : rows)
            db::exec(QStringLiteral("INSERT INTO SOY (gShooterKey, ShooterName, Points, \"Rank\") VALUES (?, ?, ?, ?)"),
                     {r.key, r.name, r.points, ++rank});
        // Only this commit makes the DELETE and the inserts visible; a raise anywhere above skips
        // it.
        t.commit();
    });
    // The cleanup runs in its own Trap, so a failure while emptying SOY is reported as well.
    if (!ok) {
        // The run was rolled back: no half-written or earlier result stays.
        Trap(kUnit, "GenerateShooterPoints", [] { db::exec(QStringLiteral("DELETE FROM SOY")); });
    }
}

} // namespace vl
