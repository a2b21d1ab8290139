#include "scoring/aggvalue.h"

#include "common/decimals.h"
#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vl {

namespace {

constexpr int kDivisionByZero = 11;
constexpr double kNoSmallGroup = 999.0;

bool isEmptyValue(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().isEmpty();
    return false;
}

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
    if (!q.next())
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been deleted."));
    AggScale scale;
    scale.matchCount = wholeNumber(q.value(0));
    scale.distance = wholeNumber(q.value(1));
    return scale;
}

qint64 GroupMicroUnits(double group)
{
    return std::llround(group * 1e6);
}

double CalcAggValue(const MatchGroups& groups, int matchCount, int distance)
{
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    qint64 sum = 0;
    qint64 count = 0;
    for (int i = 0; i < last; ++i) {
        if (isEmptyValue(groups[i]))
            continue;
        sum += GroupMicroUnits(groupValue(groups[i]));
        ++count;
    }
    if (count == 0)
        return 0.0;
    if (distance == 0)
        raise(kDivisionByZero, QStringLiteral("Division by zero"));
    // Both operands are whole numbers well inside 2^53, so the one division
    // is the only rounding.
    const qint64 divisor = qint64(10000) * distance * count;
    return double(sum) / double(divisor);
}

double CalcAggValue(const MatchGroups& groups, const AggScale& scale)
{
    return CalcAggValue(groups, scale.matchCount, scale.distance);
}

std::optional<SmallGroup> FindAggSmallGroup(const QString& gAggKey, int matchCount)
{
    const int last = std::clamp(matchCount, 0, kMaxMatches);
    QString sql = QStringLiteral("SELECT Matches.CompetitorNumber, ") + GetShooterNameSql(QStringLiteral("LN|FS")) +
                  QStringLiteral(", Shooter.FirstName, Shooter.MiddleName, Shooter.LastName, Shooter.Suffix, "
                                 "Shooter.NickName");
    for (int i = 1; i <= kMaxMatches; ++i)
        sql += QStringLiteral(", Matches.Match%1").arg(i);
    sql += QStringLiteral(" FROM Matches INNER JOIN Shooter ON Shooter.gShooterKey = Matches.gShooterKey"
                          " WHERE Matches.gAggKey = ? AND Matches.\"Exclude\" = 0"
                          " ORDER BY Matches.Agg, Matches.CompetitorNumber");
    QSqlQuery q = db::exec(sql, {gAggKey});
    std::optional<SmallGroup> best;
    double bestGroup = kNoSmallGroup;
    while (q.next()) {
        for (int i = 1; i <= last; ++i) {
            const QVariant v = q.value(6 + i);
            if (isEmptyValue(v))
                continue;
            const double g = groupValue(v);
            if (g > 0.0 && g < bestGroup) {
                bestGroup = g;
                SmallGroup s;
                s.competitorNumber = wholeNumber(q.value(0));
                s.shooterName = q.value(1).toString();
                s.firstName = q.value(2);
                s.middleName = q.value(3);
                s.lastName = q.value(4);
                s.suffix = q.value(5);
                s.nickName = q.value(6);
                s.match = i;
                s.group = g;
                best = s;
            }
        }
    }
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
    Trap(unit, QStringLiteral("FindSmallGroup"), [&] {
        const std::optional<SmallGroup> small = FindAggSmallGroup(gAggKey, matchCount);
        if (small)
            text = SmallGroupText(*small);
    });
    return text;
}

} // namespace vl
