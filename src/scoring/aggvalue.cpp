/*
 * Turns a score row's match groups into an agg value and finds an agg's smallest group with the
 * shooter who shot it. GetAggScale reads the match count and distance that CalcAggValue needs.
 * CalcAggValue sums the counted groups in whole micro-units through GroupMicroUnits and divides
 * once, falling back to a plain double average when a group is not possible. FindAggSmallGroup
 * reads the agg's non-excluded score rows, orders them by agg value and keeps the first smallest
 * positive group; SmallGroupText formats it and FindSmallGroup runs the search under Trap.
 */
#include "scoring/aggvalue.h"

#include "common/decimals.h"
#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vl {

namespace {

// Error number raised by CalcAggValue when a group counts and the distance is 0.
constexpr int kDivisionByZero = 11;
// Starting bound of the smallest-group search; a group must be strictly below it to be taken.
constexpr double kNoSmallGroup = 999.0;

// Only null, invalid or blank text is empty; a stored or typed 0 is not, so it counts as a match.
bool isEmptyValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

// Text is trimmed before it is parsed, so " 0.187 " reads 0.187; text that is not a number, NaN
// and infinities raise Type mismatch before they reach any sum.
double groupValue(const QVariant& v)
{
    bool ok = false;
    const double d = v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    return d;
}

// A whole number the way the platform converts one: half to even, 32 bits.
int wholeNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    const double r = std::nearbyint(d);
    // Checked on the rounded value: 2147483647.4 rounds to the int maximum and passes, while
    // 2147483648 raises Overflow.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        raise(err::Overflow, QStringLiteral("Overflow"));
    return int(r);
}

} // namespace

AggScale GetAggScale(const QString& gAggKey)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT Agg.MatchCount, AggType.Distance FROM Agg "
                                          "INNER JOIN AggType ON AggType.gAggTypeKey = Agg.gAggTypeKey "
                                          "WHERE Agg.gAggKey = ?"),
                           {gAggKey});
    // Only the first row is read; a missing agg, or an agg whose type is missing because of the
    // inner join, gives no row.
    if (!q.next())
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    AggScale scale;
    scale.matchCount = wholeNumber(q.value(0));
    scale.distance = wholeNumber(q.value(1));
    return scale;
}

bool IsPossibleGroup(double group)
{
    // 999.999 itself is possible and 1000 is not.
    return std::isfinite(group) && group >= 0.0 && group <= kMaxGroup;
}

qint64 GroupMicroUnits(double group)
{
    const double micro = group * 1e6;
    // NaN is answered here because clamp cannot bound it.
    if (std::isnan(micro))
        return 0;
    // Far beyond any group a target shows: held inside what the count can hold.
    constexpr double kLimit = 9.0e18;
    // The clamp keeps the rounded value inside qint64, whose maximum is about 9.22e18.
    return std::llround(std::clamp(micro, -kLimit, kLimit));
}

double CalcAggValue(const MatchGroups& groups, int matchCount, int distance)
{
    // A negative match count counts no groups and one above 8 counts all eight; Match1 to Match8
    // sit at indices 0 to 7.
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    qint64 sum = 0; // of possible groups only: at most 8 x 999999000
    double plainSum = 0.0;
    bool allPossible = true;
    qint64 count = 0;
    for (int i = 0; i < last; ++i) {
        if (isEmptyValue(groups[i]))
            continue;
        const double g = groupValue(groups[i]);
        // An impossible group stays out of the micro-unit sum but still enters plainSum and count,
        // which the fallback uses.
        if (IsPossibleGroup(g))
            sum += GroupMicroUnits(g);
        else
            allPossible = false;
        plainSum += g;
        ++count;
    }
    // Checked before the distance, so a row with nothing counted gives 0 even at distance 0.
    if (count == 0)
        return 0.0;
    if (distance == 0)
        raise(kDivisionByZero, QStringLiteral("Division by zero"));
    // Example: groups 1500 and 500 at distance 100 give 2000 / 1 / 2 = 1000.
    if (!allPossible) {
        // A group no target shows, written by another program: taken as it
        // stands, in plain double arithmetic.
        const double agg = plainSum / (double(distance) / 100.0) / double(count);
        if (!std::isfinite(agg))
            raise(err::Overflow, QStringLiteral("Overflow"));
        return agg;
    }
    // Both operands are whole numbers well inside 2^53, so the one division
    // is the only rounding.
    const qint64 divisor = qint64(10000) * distance * count;
    // Example: 0.1, 0.2 and 0.3 at distance 100 give sum 600000 and divisor 10000 x 100 x 3 =
    // 3000000, so 0.2; the qint64 first factor keeps the product in 64 bits.
    return double(sum) / double(divisor);
}

double CalcAggValue(const MatchGroups& groups, const AggScale& scale)
{
    return CalcAggValue(groups, scale.matchCount, scale.distance);
}

std::optional<SmallGroup> FindAggSmallGroup(const QString& gAggKey, int matchCount)
{
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    // Columns: 0 competitor number, 1 display name, 2 to 6 the name parts, 7 to 14 Match1 to
    // Match8, all eight selected whatever the match count.
    QString sql = QStringLiteral("SELECT Matches.CompetitorNumber, ") + GetShooterNameSql(QStringLiteral("LN|FS")) +
                  QStringLiteral(", Shooter.FirstName, Shooter.MiddleName, Shooter.LastName, Shooter.Suffix, "
                                 "Shooter.NickName");
    for (int i = 1; i <= kMaxMatches; ++i)
        sql += QStringLiteral(", Matches.Match%1").arg(i);
    sql += QStringLiteral(" FROM Matches INNER JOIN Shooter ON Shooter.gShooterKey = Matches.gShooterKey"
                          " WHERE Matches.gAggKey = ? AND Matches.\"Exclude\" = 0"
                          " ORDER BY Matches.Agg, Matches.CompetitorNumber");
    struct Row {
        double order; // the agg value at distance 100: the same order at any distance
        SmallGroup best;
    };
    std::vector<Row> rows;
    QSqlQuery q = db::exec(sql, {gAggKey});
    while (q.next()) {
        MatchGroups groups;
        for (int i = 0; i < kMaxMatches; ++i)
            groups[i] = q.value(7 + i);
        // With the distance fixed at 100, a zero distance on the agg type cannot raise here; an
        // unreadable group still raises Type mismatch and ends the search.
        Row r{CalcAggValue(groups, last, 100), {}};
        double rowBest = kNoSmallGroup;
        for (int i = 1; i <= last; ++i) {
            if (isEmptyValue(groups[i - 1]))
                continue;
            const double g = groupValue(groups[i - 1]);
            // The strict comparisons skip typed zeros and keep the earliest of equal groups within
            // one row.
            if (g > 0.0 && g < rowBest) {
                rowBest = g;
                r.best.match = i;
                r.best.group = g;
            }
        }
        // A row with no positive group below 999 takes no part, since its match stays 0.
        if (r.best.match == 0)
            continue;
        r.best.competitorNumber = wholeNumber(q.value(0));
        r.best.shooterName = q.value(1).toString();
        r.best.firstName = q.value(2);
        r.best.middleName = q.value(3);
        r.best.lastName = q.value(4);
        r.best.suffix = q.value(5);
        r.best.nickName = q.value(6);
        rows.push_back(r);
    }
    // Of equal groups the row with the smaller agg value holds it, then the
    // order read.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.order < b.order; });
    std::optional<SmallGroup> best;
    for (const Row& r : rows)
        if (!best || r.best.group < best->group)
            best = r.best;
    return best;
}

QString SmallGroupText(const SmallGroup& small)
{
    const QString gap = QStringLiteral("   ");
    return QString::number(small.competitorNumber) + gap + small.shooterName + gap + FormatDecimals(small.group, 3, true);
}

QString FindSmallGroup(const QString& gAggKey, int matchCount, const QString& unit)
{
    QString text;
    // text is set only inside the callback, so when the search fails the caller gets the empty
    // text it started with.
    Trap(unit, QStringLiteral("FindSmallGroup"), [&] {
        const std::optional<SmallGroup> small = FindAggSmallGroup(gAggKey, matchCount);
        if (small)
            text = SmallGroupText(*small);
    });
    return text;
}

} // namespace vl
