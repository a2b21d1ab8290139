/*
 * Does the data work of the shoot window without the window. The Shoot row is read and written
 * through an updatable recordset, the shoot and agg fields are checked by the RuleFailure
 * functions, and aggs, combo aggs and their members are written with plain SQL. Numbers typed as
 * text reach the database through LeadingNumber, truncated to whole numbers where the column takes
 * them. A new agg is inserted, its key is read back and its Matches rows are copied from the
 * shoot's other aggs, all in one transaction. The choice functions answer display-text and key
 * pairs for the window's lists.
 */
#include "setup/shootdata.h"

#include "common/columnrules.h"
#include "platform/connection.h"
#include "platform/recordset.h"

#include <QSqlQuery>
#include <cmath>

namespace vl {
namespace {

// The key the database made for the row just inserted into the table.
QString insertedKey(const QString& table, const QString& keyColumn)
{
    // The key column is found by rowid because the database makes the key itself.
    // last_insert_rowid belongs to the connection, so this must run right after the insert, before
    // any other insert on it.
    const QVariant key =
        db::scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = last_insert_rowid()").arg(keyColumn, table));
    return key.toString();
}

QVariant dateValue(const QDate& d)
{
    // An invalid date is written as Null, and a valid one as the text that db::dateToText makes.
    return d.isValid() ? QVariant(db::dateToText(d)) : QVariant();
}

QVariant wholeNumber(const QString& text)
{
    // Truncates toward zero: "7.9" gives 7, "-2.5" gives -2, and text with no leading number gives
    // 0.
    return QVariant(static_cast<qlonglong>(std::trunc(LeadingNumber(text))));
}

QList<KeyedRow> keyedRows(const QString& sql, const QVariantList& params)
{
    QList<KeyedRow> rows;
    QSqlQuery q = db::exec(sql, params);
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}

// Opens sql (bound: the shoot key) as an updatable recordset.
void openForShoot(Recordset& rs, const QString& sql, const QString& gShootKey)
{
    rs.open(sql, {gShootKey}, CursorType::Keyset, LockType::Optimistic);
}

// An updatable recordset on the Shoot row with the key: no row for an empty
// or unknown key (a new shoot is added to it).
void openShoot(Recordset& rs, const QString& gShootKey)
{
    openForShoot(rs,
                 QStringLiteral("SELECT gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey, Units, StartDate, "
                                "EndDate, Benches, FirstBench, LastBench FROM Shoot WHERE gShootKey = ?"),
                 gShootKey);
}

ShootFields shootFromRow(const Recordset& rs)
{
    ShootFields s;
    s.shootName = rs.text(QStringLiteral("ShootName"));
    s.rangeKey = rs.text(QStringLiteral("gRangeKey"));
    s.orgKey = rs.text(QStringLiteral("gOrgKey"));
    s.regionKey = rs.text(QStringLiteral("gRegionKey"));
    // A Null Units reads as -1, which ShootRuleFailure takes to mean that no units were chosen.
    s.units = rs.isNull(QStringLiteral("Units")) ? -1 : rs.value(QStringLiteral("Units")).toInt();
    // A Null date gives an invalid QDate, which writeShootRow writes back as Null.
    s.startDate = rs.value(QStringLiteral("StartDate")).toDateTime().date();
    s.endDate = rs.value(QStringLiteral("EndDate")).toDateTime().date();
    s.benches = rs.text(QStringLiteral("Benches"));
    s.firstBench = rs.text(QStringLiteral("FirstBench"));
    s.lastBench = rs.text(QStringLiteral("LastBench"));
    return s;
}

// Writes the fields into the current row (or the row addNew began) without
// storing it.
void writeShootRow(Recordset& rs, const ShootFields& s)
{
    // Empty keys are written as Null rather than as empty text, so an unchosen range, organisation
    // or region stays Null.
    auto key = [](const QString& k) { return k.isEmpty() ? QVariant() : QVariant(k); };
    rs.setValue(QStringLiteral("gRangeKey"), key(s.rangeKey));
    rs.setValue(QStringLiteral("gOrgKey"), key(s.orgKey));
    rs.setValue(QStringLiteral("gRegionKey"), key(s.regionKey));
    rs.setValue(QStringLiteral("Units"), s.units < 0 ? QVariant() : QVariant(s.units));
    rs.setValue(QStringLiteral("StartDate"), s.startDate.isValid() ? QVariant(s.startDate) : QVariant());
    rs.setValue(QStringLiteral("EndDate"), s.endDate.isValid() ? QVariant(s.endDate) : QVariant());
    rs.setValue(QStringLiteral("ShootName"), s.shootName);
    // The bench boxes are stored as whole numbers read from their leading number.
    rs.setValue(QStringLiteral("Benches"), wholeNumber(s.benches));
    rs.setValue(QStringLiteral("FirstBench"), wholeNumber(s.firstBench));
    rs.setValue(QStringLiteral("LastBench"), wholeNumber(s.lastBench));
}

} // namespace

double LeadingNumber(const QString& text)
{
    int i = 0;
    const int n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    // start is taken before the sign, so the sign goes into the text that is converted.
    const int start = i;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        ++i;
        ++digits;
    }
    // Digits after the point also count toward digits, so ".5" is read while "." alone gives 0.
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return 0.0;
    bool ok = false;
    // The slice holds at most a sign, digits and one point, with no exponent: " -12.5kg" gives
    // -12.5 and "1e3" gives 1.
    const double v = text.mid(start, i - start).toDouble(&ok);
    return ok ? v : 0.0;
}

std::optional<RuleFailure> ShootRuleFailure(const ShootFields& s)
{
    // The checks run in this order and only the first failure is answered, together with the field
    // that should take the focus.
    if (s.shootName.isEmpty())
        return RuleFailure{QStringLiteral("Shoot Name Required"), QStringLiteral("You must provide a Shoot Name!"),
                           ShootField::ShootName};
    if (const int width = rules::TextWidth(QStringLiteral("Shoot"), QStringLiteral("ShootName"));
        rules::CharacterCount(s.shootName) > width)
        return RuleFailure{QStringLiteral("Shoot Name Too Long"),
                           QStringLiteral("Shoot Name must be no longer than %1 characters!").arg(width),
                           ShootField::ShootName};
    if (const QString fault = rules::TextFault(s.shootName, false); !fault.isEmpty())
        return RuleFailure{QStringLiteral("Invalid Text"), QStringLiteral("Shoot Name ") + fault + QLatin1Char('.'),
                           ShootField::ShootName};
    if (s.rangeKey.isEmpty())
        return RuleFailure{QStringLiteral("Range Selection Required"), QStringLiteral("You must select a Range!"),
                           ShootField::Range};
    if (s.orgKey.isEmpty())
        return RuleFailure{QStringLiteral("Organization Selection Required"),
                           QStringLiteral("You must select a Sanctioning Organization!"), ShootField::Org};
    // A missing region sends the focus to the organisation field.
    if (s.regionKey.isEmpty())
        return RuleFailure{QStringLiteral("Region Selection Required"), QStringLiteral("You must select a Region!"),
                           ShootField::Org};
    if (s.units < 0)
        return RuleFailure{QStringLiteral("Units Selection Required"),
                           QStringLiteral("You must select Measurement Units!"), ShootField::Units};
    // The difference of the two parsed values must be above zero. A first bench of "1" and a last
    // of "20" give 19 and pass; equal boxes or empty boxes give 0 and fail.
    if (LeadingNumber(s.lastBench) - LeadingNumber(s.firstBench) <= 0)
        return RuleFailure{QStringLiteral("Valid Bench Range Required"),
                           QStringLiteral("The last bench must be greater than the first bench!"),
                           ShootField::FirstBench};
    return std::nullopt;
}

QString SaveShoot(const QString& gShootKey, const ShootFields& s)
{
    Recordset rs;
    openShoot(rs, gShootKey);
    // With no key the recordset holds no row, so a new row is begun. When a key finds no row, no
    // row is begun.
    if (gShootKey.isEmpty())
        rs.addNew();
    writeShootRow(rs, s); // no current row: raises
    rs.update();
    // Read back from the stored row, so for a new shoot this is the key the database made.
    const QString key = rs.text(QStringLiteral("gShootKey"));
    if (key.isEmpty())
        raise(err::DatabaseFailure, QStringLiteral("The new shoot was not given a key."));
    return key;
}

std::optional<ShootFields> ReadShoot(const QString& gShootKey)
{
    Recordset rs;
    openShoot(rs, gShootKey);
    // bof and eof together mean that the query found no row.
    if (rs.bof() && rs.eof())
        return std::nullopt;
    return shootFromRow(rs);
}

void DeleteShoot(const QString& gShootKey)
{
    db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {gShootKey});
}

std::optional<RuleFailure> AggRuleFailure(const AggFields& a, const QDate& shootStart, const QDate& shootEnd)
{
    if (a.aggTypeKey.isEmpty())
        return RuleFailure{QStringLiteral("Agg Type Required"), QStringLiteral("You must select an Agg Type!"),
                           ShootField::AggType};
    // Each shoot date bounds the agg date only when that date is valid, and both ends are
    // inclusive: an agg on the start date or the end date passes.
    if (!a.aggDate.isValid() || (shootStart.isValid() && a.aggDate < shootStart) ||
        (shootEnd.isValid() && a.aggDate > shootEnd))
        return RuleFailure{QStringLiteral("Invalid Agg Date"),
                           QStringLiteral("Agg Date must fall between the Shoot Start and End dates!"),
                           ShootField::AggDate};
    // An empty box gets its own message, apart from the message for a wrong number.
    if (a.matchCount.isEmpty())
        return RuleFailure{QStringLiteral("Invalid Match Count"),
                           QStringLiteral("You must specify the number of matches in the agg!"),
                           ShootField::MatchCount};
    // The parsed value decides, so "5 matches" is checked as 5.
    if (!rules::IsMatchCount(LeadingNumber(a.matchCount)))
        return RuleFailure{QStringLiteral("Invalid Match Count"),
                           QStringLiteral("The number of matches must be from 1 to 8!"), ShootField::MatchCount};
    return std::nullopt;
}

bool MatchCountNeedsConfirmation(const QString& matchCount)
{
    const double count = LeadingNumber(matchCount);
    // Compared after parsing: "8.0" needs no question, while "6" and an empty box (read as 0) do.
    return count != 5 && count != 8;
}

QString MatchCountQuestion(const QString& matchCount)
{
    // The count is shown as it was typed. The lines are broken with a carriage return and a line
    // feed.
    return QStringLiteral("You have entered ") + matchCount +
           QStringLiteral(" for the number of matches in this agg.\r\nThe normal number of matches is either 5 or "
                          "8.\r\n\r\nAre you sure you have entered the correct number of matches?");
}

void OpenShootAggs(Recordset& rs, const QString& gShootKey)
{
    // The inner join lists only aggs whose type row exists, ordered by agg date. The type's
    // description, distance and shots come along with each agg.
    openForShoot(rs,
                 QStringLiteral("SELECT Agg.gAggKey, Agg.gShootKey, Agg.gAggTypeKey, Agg.AggDate, "
                                "AggType.Description, AggType.Distance, AggType.Shots, Agg.MatchCount, Agg.Warmup "
                                "FROM Agg INNER JOIN AggType ON Agg.gAggTypeKey = AggType.gAggTypeKey "
                                "WHERE Agg.gShootKey = ? ORDER BY Agg.AggDate"),
                 gShootKey);
}

AggRow AggFromRow(const Recordset& rs)
{
    AggRow row;
    row.aggKey = rs.text(QStringLiteral("gAggKey"));
    row.description = rs.text(QStringLiteral("Description"));
    row.agg.aggTypeKey = rs.text(QStringLiteral("gAggTypeKey"));
    row.agg.aggDate = rs.value(QStringLiteral("AggDate")).toDateTime().date();
    row.agg.matchCount = rs.text(QStringLiteral("MatchCount"));
    row.agg.warmup = rs.value(QStringLiteral("Warmup")).toBool();
    return row;
}

QString InsertAgg(const QString& gShootKey, const AggFields& a)
{
    // The insert, the key read and the Matches rows share one transaction, and the commit comes
    // only after all three.
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO Agg (gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {gShootKey, a.aggTypeKey, dateValue(a.aggDate), wholeNumber(a.matchCount), a.warmup ? 1 : 0});
    // Read before CreateAggMatchesRecords, whose inserts would change the last inserted row.
    const QString key = insertedKey(QStringLiteral("Agg"), QStringLiteral("gAggKey"));
    if (key.isEmpty())
        raise(err::DatabaseFailure, QStringLiteral("The new agg was not given a key."));
    CreateAggMatchesRecords(gShootKey, key);
    t.commit();
    return key;
}

void UpdateAgg(const QString& gAggKey, const QString& gShootKey, const AggFields& a)
{
    // Every column is rewritten, gShootKey included. The agg's Matches rows are left as they are.
    db::exec(QStringLiteral("UPDATE Agg SET gShootKey = ?, gAggTypeKey = ?, AggDate = ?, MatchCount = ?, Warmup = ? "
                            "WHERE gAggKey = ?"),
             {gShootKey, a.aggTypeKey, dateValue(a.aggDate), wholeNumber(a.matchCount), a.warmup ? 1 : 0, gAggKey});
}

void DeleteAgg(const QString& gAggKey)
{
    db::exec(QStringLiteral("DELETE FROM Agg WHERE gAggKey = ?"), {gAggKey});
}

// Copies each shooter of the shoot's other aggs into this agg. A shooter with flag group 2 in one
// agg and 3 in another gets one row, with 3. Rows without a shooter, and the agg's own rows, are
// not copied. With no other agg in the shoot, nothing is inserted.
void CreateAggMatchesRecords(const QString& gShootKey, const QString& gAggKey)
{
    // One row per registered shooter: should his flag group differ between
    // aggs, the highest one is carried rather than a second row for him.
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, FlagRotation) "
                            "SELECT ?, Matches.gShooterKey, MAX(Matches.FlagRotation) "
                            "FROM Matches INNER JOIN Agg ON Matches.gAggKey = Agg.gAggKey "
                            "WHERE Agg.gShootKey = ? AND Matches.gAggKey <> ? AND Matches.gShooterKey IS NOT NULL "
                            "GROUP BY Matches.gShooterKey"),
             {gAggKey, gShootKey, gAggKey});
}

QList<KeyedRow> RangeChoices()
{
    return keyedRows(QStringLiteral("SELECT RangeName, gRangeKey FROM Range ORDER BY RangeName"), {});
}

QList<KeyedRow> OrgChoices()
{
    return keyedRows(QStringLiteral("SELECT OrgName, gOrgKey FROM Org ORDER BY OrgName"), {});
}

QList<KeyedRow> RegionChoices(const QString& gOrgKey)
{
    // Only the regions of the given organisation, so the list follows the organisation that was
    // chosen.
    return keyedRows(QStringLiteral("SELECT RegionName, gRegionKey FROM Region WHERE gOrgKey = ? ORDER BY RegionName"),
                     {gOrgKey});
}

QList<KeyedRow> AggTypeChoices()
{
    return keyedRows(QStringLiteral("SELECT Description, gAggTypeKey FROM AggType ORDER BY Description"), {});
}

QList<KeyedRow> ComboAggsOfShoot(const QString& gShootKey)
{
    return keyedRows(QStringLiteral("SELECT Name, gComboAggKey FROM ComboAgg WHERE gShootKey = ?"), {gShootKey});
}

QList<KeyedRow> ComboAggMembers(const QString& gShootKey, const QString& gComboAggKey)
{
    return keyedRows(QStringLiteral("SELECT AggType.Description, Agg.gAggKey FROM (Agg INNER JOIN AggType "
                                    "ON Agg.gAggTypeKey = AggType.gAggTypeKey) INNER JOIN ComboAgg_Agg "
                                    "ON Agg.gAggKey = ComboAgg_Agg.gAggKey "
                                    "WHERE Agg.gShootKey = ? AND ComboAgg_Agg.gComboAggKey = ?"),
                     {gShootKey, gComboAggKey});
}

QList<KeyedRow> AvailableComboAggComponents(const QString& gShootKey, const QString& gComboAggKey)
{
    // IS NOT NULL keeps a Null member out of the subquery. In SQL, a Null in a NOT IN list would
    // make the test match no agg at all.
    return keyedRows(QStringLiteral("SELECT AggType.Description, Agg.gAggKey FROM Agg INNER JOIN AggType "
                                    "ON Agg.gAggTypeKey = AggType.gAggTypeKey WHERE Agg.gShootKey = ? "
                                    "AND Agg.gAggKey NOT IN (SELECT gAggKey FROM ComboAgg_Agg "
                                    "WHERE gComboAggKey = ? AND gAggKey IS NOT NULL)"),
                     {gShootKey, gComboAggKey});
}

bool ShootHasComboAggs(const QString& gShootKey)
{
    // The answer rests on whether the scalar's value is valid; SELECT 1 gives 1 when the shoot has
    // a combo agg.
    return db::scalar(QStringLiteral("SELECT 1 FROM ComboAgg WHERE gShootKey = ? LIMIT 1"), {gShootKey}).isValid();
}

QString CreateComboAgg(const QString& gShootKey, const QString& name)
{
    // The insert and the key read run in one transaction, so the key read back belongs to this
    // row.
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO ComboAgg (gShootKey, Name) VALUES (?, ?)"), {gShootKey, name});
    const QString key = insertedKey(QStringLiteral("ComboAgg"), QStringLiteral("gComboAggKey"));
    t.commit();
    return key;
}

void RenameComboAgg(const QString& gComboAggKey, const QString& name)
{
    db::exec(QStringLiteral("UPDATE ComboAgg SET Name = ? WHERE gComboAggKey = ?"), {name, gComboAggKey});
}

void DeleteComboAgg(const QString& gComboAggKey)
{
    db::exec(QStringLiteral("DELETE FROM ComboAgg WHERE gComboAggKey = ?"), {gComboAggKey});
}

void AddComboAggMember(const QString& gComboAggKey, const QString& gAggKey)
{
    db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
             {gComboAggKey, gAggKey});
}

void RemoveComboAggMember(const QString& gComboAggKey, const QString& gAggKey)
{
    // Removes only the pairing; the agg itself stays.
    db::exec(QStringLiteral("DELETE FROM ComboAgg_Agg WHERE gComboAggKey = ? AND gAggKey = ?"),
             {gComboAggKey, gAggKey});
}

} // namespace vl
