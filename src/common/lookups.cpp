/*
 * Reads single values by key from the Shoot, Shooter, Matches, Agg, Org, Region and Range tables,
 * and writes the bench and competitor-number columns, each through one parameterized statement on
 * db::exec. Text lookups go through shootText and number lookups through lookupInt. Both run
 * firstRow inside Trap and pass the row to a converter. When a converter meets a NULL, a
 * non-number or an out-of-range value it raises, and the result keeps its starting empty text or
 * 0. Only the first returned row is used, and when there is no row the starting value is kept.
 */
#include "common/lookups.h"

#include "common/names.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <optional>

namespace vl {

namespace {

// The unit name that Trap reports together with each procedure's own name.
constexpr const char* kUnit = "modVorlane";
constexpr int kInvalidUseOfNull = 94;
const QString kLastNameFirst = QStringLiteral("LN|FS");

// The values of the first row the database returns, or nothing.
std::optional<QVariantList> firstRow(const QString& sql, const QVariantList& params)
{
    // No statement here has an ORDER BY, so when several rows match, the database chooses which
    // one comes first.
    QSqlQuery q = db::exec(sql, params);
    if (!q.next())
        return std::nullopt;
    QVariantList row;
    // Columns are copied in SELECT order, and the converters index them by those positions.
    const int n = q.record().count();
    for (int i = 0; i < n; ++i)
        row << q.value(i);
    return row;
}

bool isNull(const QVariant& v)
{
    // An invalid QVariant, which QVariantList::value gives for a position past the row, counts as
    // missing just as SQL NULL does.
    return !v.isValid() || v.isNull();
}

// A value the lookup cannot do without.
QString requiredText(const QVariant& v)
{
    if (isNull(v))
        raise(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    return v.toString();
}

int requiredInt(const QVariant& v)
{
    if (isNull(v))
        raise(kInvalidUseOfNull, QStringLiteral("Invalid use of Null"));
    // Three refusals, in order: NULL, a value that is not a whole number, and a value outside int;
    // 3000000000, for example, raises Overflow and does not wrap.
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        raise(err::Overflow, QStringLiteral("Overflow"));
    return int(n);
}

QString optionalText(const QVariant& v)
{
    return isNull(v) ? QString() : v.toString();
}

// A stored date in the given Qt format; a missing date is empty text.
QString dateText(const QVariant& v, const QString& format)
{
    // A blank or NULL stored date gives empty text with no error; only a non-blank value that
    // db::textToDateTime cannot read raises.
    const QString stored = optionalText(v);
    if (stored.trimmed().isEmpty())
        return QString();
    const QDateTime dt = db::textToDateTime(stored);
    if (!dt.isValid())
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    // Digits only: the machine's locale plays no part.
    return dt.date().toString(format);
}

// A competitor number typed or passed as text enters SQL as a number.
int competitorNumberValue(const QString& text)
{
    bool ok = false;
    // Blanks around the number are allowed (" 12 " gives 12), but "", "12a" or "1.5" raise before
    // any query runs.
    const int n = text.trimmed().toInt(&ok);
    if (!ok)
        raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
    return n;
}

QString shootText(const char* proc, const QString& sql, const QString& key,
                  const std::function<QString(const QVariantList&)>& convert)
{
    // result is set only from a converted first row, so a key with no row and a raised error both
    // leave empty text.
    QString result;
    Trap(kUnit, proc, [&] {
        if (auto row = firstRow(sql, {key}))
            result = convert(*row);
    });
    return result;
}

int lookupInt(const char* proc, const QString& sql, const QVariantList& params,
              const std::function<int(const QVariantList&)>& convert)
{
    // Like shootText, but 0 is the answer for no row or an error.
    int result = 0;
    Trap(kUnit, proc, [&] {
        if (auto row = firstRow(sql, params))
            result = convert(*row);
    });
    return result;
}

QString displayName(const QVariantList& r)
{
    // Columns: LastName, FirstName, MiddleName, NickName, Suffix.
    return FormatName(r.value(1), r.value(2), r.value(0), r.value(4), r.value(3), kLastNameFirst);
}

// displayName depends on this column order, and both name lookups select exactly these columns.
const QString kShooterNameColumns =
    QStringLiteral("Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, Shooter.NickName, Shooter.Suffix");

} // namespace

QString GetShooterNameFromKey(const QString& gShooterKey)
{
    QString result;
    Trap(kUnit, "GetShooterNameFromKey", [&] {
        if (auto row = firstRow(QStringLiteral("SELECT ") + kShooterNameColumns +
                                    QStringLiteral(" FROM Shooter WHERE gShooterKey = ?"),
                                {gShooterKey}))
            result = ReplaceApostrophe(displayName(*row));
    });
    return result;
}

QString GetShootNameFromKey(const QString& gShootKey)
{
    return shootText("GetShootNameFromKey", QStringLiteral("SELECT ShootName FROM Shoot WHERE gShootKey = ?"),
                     gShootKey, [](const QVariantList& r) { return requiredText(r.value(0)); });
}

QString GetShootDateRangeFromKey(const QString& gShootKey)
{
    return shootText("GetShootDateRangeFromKey",
                     QStringLiteral("SELECT StartDate, EndDate FROM Shoot WHERE gShootKey = ?"), gShootKey,
                     [](const QVariantList& r) {
                         // Each date is formatted on its own, so a missing start date gives text
                         // that begins with " - ", and a missing end date gives text that ends
                         // with it.
                         const QString f = QStringLiteral("MM/dd/yyyy");
                         return dateText(r.value(0), f) + QStringLiteral(" - ") + dateText(r.value(1), f);
                     });
}

QString GetShootStartDateFromKey(const QString& gShootKey)
{
    // yyyy.MM.dd, unlike the MM/dd/yyyy of the range text, sorts as text in date order.
    return shootText("GetShootStartDateFromKey", QStringLiteral("SELECT StartDate FROM Shoot WHERE gShootKey = ?"),
                     gShootKey,
                     [](const QVariantList& r) { return dateText(r.value(0), QStringLiteral("yyyy.MM.dd")); });
}

QString GetShootEndDateFromKey(const QString& gShootKey)
{
    return shootText("GetShootEndDateFromKey", QStringLiteral("SELECT EndDate FROM Shoot WHERE gShootKey = ?"),
                     gShootKey,
                     [](const QVariantList& r) { return dateText(r.value(0), QStringLiteral("yyyy.MM.dd")); });
}

int GetShooterCount(const QString& gAggKey)
{
    // count() always yields one row, so an agg with no Matches rows answers 0 through the
    // converter; rows whose gShooterKey is NULL are not counted.
    return lookupInt("GetShooterCount", QStringLiteral("SELECT count(gShooterKey) FROM Matches WHERE gAggKey = ?"),
                     {gAggKey}, [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

int GetTotalShooterCount(const QString& gShootKey)
{
    // DISTINCT counts once a shooter who is entered in several aggs of the shoot.
    return lookupInt("GetTotalShooterCount",
                     QStringLiteral("SELECT count(DISTINCT Matches.gShooterKey) FROM Matches "
                                    "INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey WHERE Agg.gShootKey = ?"),
                     {gShootKey}, [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

int GetBenchCount(const QString& gShootKey)
{
    // A NULL Benches raises, so a shoot without a bench count answers 0 just as an unknown key
    // does.
    return lookupInt("GetBenchCount", QStringLiteral("SELECT Benches FROM Shoot WHERE gShootKey = ?"), {gShootKey},
                     [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

int GetFirstBench(const QString& gShootKey)
{
    return lookupInt("GetFirstBench", QStringLiteral("SELECT FirstBench FROM Shoot WHERE gShootKey = ?"),
                     {gShootKey}, [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

int GetLastBench(const QString& gShootKey)
{
    return lookupInt("GetLastBench", QStringLiteral("SELECT LastBench FROM Shoot WHERE gShootKey = ?"), {gShootKey},
                     [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

int GetRangeBenchCountFromRangeKey(const QString& gRangeKey)
{
    return lookupInt("GetRangeBenchCountFromRangeKey",
                     QStringLiteral("SELECT Benches FROM Range WHERE gRangeKey = ?"), {gRangeKey},
                     [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

QString GetRangeKeyFromShootKey(const QString& gShootKey)
{
    // A shoot with a NULL gRangeKey raises and answers empty text.
    return shootText("GetRangeKeyFromShootKey", QStringLiteral("SELECT gRangeKey FROM Shoot WHERE gShootKey = ?"),
                     gShootKey, [](const QVariantList& r) { return requiredText(r.value(0)); });
}

QString GetShooterNameFromCompNo(const QString& gShootKey, const QString& competitorNumber)
{
    QString result;
    Trap(kUnit, "GetShooterNameFromCompNo", [&] {
        // The number is checked first, so bad text stops the lookup before the join runs.
        const int number = competitorNumberValue(competitorNumber);
        // The join through Agg limits the number to the shoot's aggs; a shooter entered in several
        // aggs matches once per agg, and the first row is used.
        if (auto row = firstRow(QStringLiteral("SELECT ") + kShooterNameColumns +
                                    QStringLiteral(" FROM (Shooter INNER JOIN Matches ON Matches.gShooterKey = "
                                                   "Shooter.gShooterKey) INNER JOIN Agg ON Agg.gAggKey = "
                                                   "Matches.gAggKey WHERE Agg.gShootKey = ? AND "
                                                   "Matches.CompetitorNumber = ?"),
                                {gShootKey, number}))
            result = displayName(*row);
    });
    return result;
}

QString GetShooterKeyFromCompNo(const QString& gShootKey, const QString& competitorNumber)
{
    QString result;
    Trap(kUnit, "GetShooterKeyFromCompNo", [&] {
        const int number = competitorNumberValue(competitorNumber);
        if (auto row = firstRow(QStringLiteral("SELECT Matches.gShooterKey FROM Matches INNER JOIN Agg ON "
                                               "Agg.gAggKey = Matches.gAggKey WHERE Agg.gShootKey = ? AND "
                                               "Matches.CompetitorNumber = ?"),
                                {gShootKey, number}))
            result = requiredText(row->value(0));
    });
    return result;
}

QString GetOrgNameFromKey(const QString& gOrgKey)
{
    return shootText("GetOrgNameFromKey", QStringLiteral("SELECT OrgName FROM Org WHERE gOrgKey = ?"), gOrgKey,
                     [](const QVariantList& r) { return requiredText(r.value(0)); });
}

QString GetOrgNameFromShootKey(const QString& gShootKey)
{
    // With an inner join, a shoot whose gOrgKey matches no Org row gives no row and so empty text,
    // not an error.
    return shootText("GetOrgNameFromShootKey",
                     QStringLiteral("SELECT Org.OrgName FROM Shoot INNER JOIN Org ON Org.gOrgKey = Shoot.gOrgKey "
                                    "WHERE Shoot.gShootKey = ?"),
                     gShootKey, [](const QVariantList& r) { return requiredText(r.value(0)); });
}

QString GetRegionNameFromShootKey(const QString& gShootKey)
{
    return shootText("GetRegionNameFromShootKey",
                     QStringLiteral("SELECT Region.RegionName FROM Shoot INNER JOIN Region ON Region.gRegionKey = "
                                    "Shoot.gRegionKey WHERE Shoot.gShootKey = ?"),
                     gShootKey, [](const QVariantList& r) { return requiredText(r.value(0)); });
}

QString GetRangeNameCityStateFromShootKey(const QString& gShootKey)
{
    return shootText("GetRangeNameCityStateFromShootKey",
                     QStringLiteral("SELECT Range.RangeName, Range.City, Range.State FROM Shoot INNER JOIN Range ON "
                                    "Range.gRangeKey = Shoot.gRangeKey WHERE Shoot.gShootKey = ?"),
                     gShootKey, [](const QVariantList& r) {
                         // NULL parts become empty text but the separators stay, so a range with
                         // only a name gives the name, a comma and three blanks.
                         return optionalText(r.value(0)) + QStringLiteral(",  ") + optionalText(r.value(1)) +
                                QLatin1Char(' ') + optionalText(r.value(2));
                     });
}

int GetRelayCountFromAggKey(const QString& gAggKey)
{
    return lookupInt("GetRelayCountFromAggKey",
                     QStringLiteral("SELECT max(CompetitorNumber) FROM Matches WHERE gAggKey = ?"), {gAggKey},
                     [](const QVariantList& r) {
                         // max() over no rows yields one NULL row, which is answered 0 here before
                         // requiredInt could raise.
                         if (isNull(r.value(0)))
                             return 0;
                         // The relay is the leading digit of the number as written.
                         const QString text = QString::number(requiredInt(r.value(0)));
                         const QChar c = text.at(0);
                         return c.isDigit() ? c.digitValue() : 0;
                     });
}

int GetAggCountFromShootKey(const QString& gShootKey)
{
    // count(*) always returns one row, so a shoot with no aggs answers 0.
    return lookupInt("GetAggCountFromShootKey", QStringLiteral("SELECT count(*) FROM Agg WHERE gShootKey = ?"),
                     {gShootKey}, [](const QVariantList& r) { return requiredInt(r.value(0)); });
}

void SetBenchCount(const QString& gShootKey, int benches)
{
    Trap(kUnit, "SetBenchCount", [&] {
        // An unknown key matches no row, so nothing changes and nothing is raised.
        db::exec(QStringLiteral("UPDATE Shoot SET Benches = ? WHERE gShootKey = ?"), {benches, gShootKey});
    });
}

void SetFirstLastBench(const QString& gShootKey, int firstBench, int lastBench)
{
    Trap(kUnit, "SetFirstLastBench", [&] {
        // Both columns change in one statement, so one is never written without the other.
        db::exec(QStringLiteral("UPDATE Shoot SET FirstBench = ?, LastBench = ? WHERE gShootKey = ?"),
                 {firstBench, lastBench, gShootKey});
    });
}

void UpdateCompNo(const QString& gShootKey, const QString& gShooterKey, int competitorNumber)
{
    Trap(kUnit, "UpdateCompNo", [&] {
        // The subquery takes in every agg of the shoot, so the shooter gets one number across all
        // of them.
        db::exec(QStringLiteral("UPDATE Matches SET CompetitorNumber = ? WHERE gShooterKey = ? AND gAggKey IN "
                                "(SELECT gAggKey FROM Agg WHERE gShootKey = ?)"),
                 {competitorNumber, gShooterKey, gShootKey});
    });
}

} // namespace vl
