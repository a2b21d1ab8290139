/*
 * Reads and writes a shooter as one joined row of Shooter and ShooterAddress, and his Shooter_Org
 * membership rows. The columns of both tables are read once from empty queries and cached.
 * FindShooterField looks names up in that cache, and splitTexts uses it to convert each box text
 * and sort it into its table's column list before any SQL runs. InsertShooter and UpdateShooter
 * then build bound INSERT and UPDATE statements from those lists inside one db::Transaction, so a
 * refused text raises before the transaction opens. ResetShooterFields empties the cache, and the
 * next ShooterFields call reads the columns again.
 */
#include "setup/shooterdata.h"

#include "common/names.h"
#include "common/recordkeys.h"
#include "platform/connection.h"
#include "platform/textrules.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace vl::shooterdata {

namespace {

const QString kShooter = QStringLiteral("Shooter");
const QString kAddress = QStringLiteral("ShooterAddress");
const QString kKey = QStringLiteral("gShooterKey");

// The columns of a table as the database describes them, less the key.
QList<FieldInfo> readColumns(const QString& table)
{
    Recordset rs;
    // The false condition returns no rows, only the column descriptions the recordset needs.
    rs.open(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(table));
    QList<FieldInfo> out;
    for (const FieldInfo& f : rs.fields()) {
        // The key is left out of the field list, so a box text named gShooterKey finds no field
        // and is passed over. insertRow, updateRow and LoadShooter each name the key themselves.
        if (f.name.compare(kKey, Qt::CaseInsensitive) == 0)
            continue;
        FieldInfo c = f;
        c.baseTable = table; // the table's own spelling, for the split by table
        out.append(c);
    }
    rs.close();
    return out;
}

std::optional<QList<FieldInfo>>& cachedFields()
{
    // This is empty until the first ShooterFields call; ResetShooterFields empties it again.
    static std::optional<QList<FieldInfo>> fields;
    return fields;
}

// The value a box's text stores in the column; raises what the column
// cannot take.
QVariant storedValue(const FieldInfo& f, const QString& text)
{
    // Empty text becomes an invalid QVariant, bound as Null whatever the column's type.
    if (text.isEmpty())
        return {};
    switch (f.type) {
    case DataType::SmallInt:
    case DataType::Integer: {
        bool ok = false;
        // A whole-number text is tried first, with blanks trimmed: " 42 " gives 42.
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok) {
            // A decimal text is accepted as well and rounded to the nearest whole number: "3.6"
            // passes the kLongRange check and stores 4.
            const double d = text.trimmed().toDouble(&ok);
            if (!ok)
                raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
            if (d < double(rules::kLongRange.lo) || d > double(rules::kLongRange.hi))
                raise(err::Overflow, QStringLiteral("Overflow"));
            return qlonglong(qRound64(d));
        }
        // A whole-number text must fit the range of the column's own type, SmallInt or Integer.
        if (!rules::WholeRangeOf(f.type)->holds(n))
            raise(err::Overflow, QStringLiteral("Overflow"));
        return n;
    }
    default:
        // Any other type stores the text unchanged. Its length is counted by rules::CharacterCount
        // and checked only when the column has a defined size, so 31 characters raise FieldTooLong
        // in a column of size 30.
        if (f.definedSize > 0 && rules::CharacterCount(text) > f.definedSize)
            raise(err::FieldTooLong, QStringLiteral("The field %1 is too small to accept the amount of data "
                                                    "you attempted to add.")
                                         .arg(f.name));
        return text;
    }
}

// These are parallel lists: values[i] is stored in columns[i].
struct TableValues {
    QStringList columns;
    QVariantList values;
};

// The converted values of the texts, split by table. Every text is
// converted before anything is written.
void splitTexts(const BoxTexts& texts, TableValues& shooter, TableValues& address)
{
    for (const auto& [name, text] : texts) {
        const FieldInfo* f = FindShooterField(name);
        if (!f)
            continue;
        // readColumns set baseTable to exactly kShooter or kAddress, so every column that does not
        // belong to Shooter goes to the address list.
        TableValues& t = f->baseTable == kShooter ? shooter : address;
        // Two texts naming the same column case-blind resolve to one field. The later value
        // replaces the earlier one, and the column keeps its first position.
        const int at = t.columns.indexOf(f->name);
        const QVariant v = storedValue(*f, text);
        if (at >= 0) {
            t.values[at] = v;
        } else {
            t.columns << f->name;
            t.values << v;
        }
    }
}

// Double-quotes a column name and doubles any quote inside it: My"Col becomes "My""Col".
QString quoted(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// The key is always the first column. With an empty list, the row is inserted with only its key
// and all other columns take their defaults.
void insertRow(const QString& table, const QString& key, const TableValues& t)
{
    QStringList cols{kKey};
    QStringList marks{QStringLiteral("?")};
    QVariantList params{key};
    for (int i = 0; i < t.columns.size(); ++i) {
        cols << quoted(t.columns[i]);
        marks << QStringLiteral("?");
        params << t.values[i];
    }
    db::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols.join(QStringLiteral(", ")),
                                                                   marks.join(QStringLiteral(", "))),
             params);
}

int updateRow(const QString& table, const QString& key, const TableValues& t)
{
    // When nothing is set, no UPDATE runs and the answer is the number of rows with the key. The
    // callers' test for 0 therefore still means "no such row".
    if (t.columns.isEmpty())
        return db::scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE gShooterKey = ?").arg(table), {key}).toInt();
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < t.columns.size(); ++i) {
        sets << quoted(t.columns[i]) + QStringLiteral(" = ?");
        params << t.values[i];
    }
    // The key is bound last, because the WHERE placeholder follows all the SET placeholders.
    params << key;
    return db::execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE gShooterKey = ?").arg(table, sets.join(QStringLiteral(", "))), params);
}

} // namespace

// Shooter's columns come before ShooterAddress's. LoadShooter builds its select list and reads its
// values in this same order.
const QList<FieldInfo>& ShooterFields()
{
    auto& cache = cachedFields();
    if (!cache) {
        QList<FieldInfo> all = readColumns(kShooter);
        all += readColumns(kAddress);
        cache = all;
    }
    return *cache;
}

// The search is linear and answers the first case-blind match. The pointer points into the cache,
// which ResetShooterFields destroys.
const FieldInfo* FindShooterField(const QString& name)
{
    for (const FieldInfo& f : ShooterFields())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

void ResetShooterFields()
{
    cachedFields().reset();
}

QVariant ShooterRow::value(const QString& column) const
{
    // The map's keys keep the table's spelling, so a case-blind lookup has to scan every key.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    return {};
}

QString ShooterRow::text(const QString& column) const
{
    return ValueText(value(column));
}

QString ValueText(const QVariant& value)
{
    return DefaultText(value);
}

std::optional<ShooterRow> LoadShooter(const QString& gShooterKey)
{
    const QList<FieldInfo>& fields = ShooterFields();
    // The two keys take result positions 0 and 1, so field i is read at i + 2. The LEFT JOIN still
    // returns a shooter who has no address row.
    QStringList select{QStringLiteral("Shooter.gShooterKey"), QStringLiteral("ShooterAddress.gShooterKey")};
    for (const FieldInfo& f : fields)
        select << f.baseTable + QLatin1Char('.') + quoted(f.name);
    QSqlQuery q = db::exec(QStringLiteral("SELECT %1 FROM Shooter LEFT JOIN ShooterAddress "
                                          "ON Shooter.gShooterKey = ShooterAddress.gShooterKey "
                                          "WHERE Shooter.gShooterKey = ?")
                               .arg(select.join(QStringLiteral(", "))),
                           {gShooterKey});
    if (!q.next())
        return std::nullopt;
    ShooterRow row;
    row.key = q.value(0).toString();
    // A Null ShooterAddress key means the join found no address row.
    row.hasAddress = !q.value(1).isNull();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant v = q.value(i + 2);
        // Every Null is made an invalid QVariant, which is ShooterRow's form of Null.
        row.values.insert(fields[i].name, v.isNull() ? QVariant() : v);
    }
    return row;
}

QString InsertShooter(const BoxTexts& texts)
{
    TableValues shooter, address;
    splitTexts(texts, shooter, address);
    // The last name may not be empty: without one the row carries the
    // placeholder that the editor overwrites.
    const int last = shooter.columns.indexOf(QStringLiteral("LastName"));
    if (last < 0) {
        shooter.columns << QStringLiteral("LastName");
        shooter.values << QStringLiteral("TEMP");
    }
    // The key is made here, and both rows are inserted with it.
    const QString key = NewRecordKey();
    db::Transaction tx;
    // The commit is reached only after both inserts succeed; an exception from either insert skips
    // it.
    insertRow(kShooter, key, shooter);
    insertRow(kAddress, key, address);
    tx.commit();
    return key;
}

void UpdateShooter(const QString& gShooterKey, const BoxTexts& texts)
{
    TableValues shooter, address;
    splitTexts(texts, shooter, address);
    db::Transaction tx;
    // The Shooter row is checked first, so a missing shooter raises before the address table is
    // touched.
    if (updateRow(kShooter, gShooterKey, shooter) == 0)
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                   "deleted. Requested operation requires a current record."));
    // When no address row exists, one is inserted with the same values.
    if (updateRow(kAddress, gShooterKey, address) == 0)
        insertRow(kAddress, gShooterKey, address);
    tx.commit();
}

int DeleteShooter(const QString& gShooterKey)
{
    db::Transaction tx;
    // The address row is deleted first, and only the Shooter delete's count is answered.
    db::exec(QStringLiteral("DELETE FROM ShooterAddress WHERE gShooterKey = ?"), {gShooterKey});
    const int n = db::execute(QStringLiteral("DELETE FROM Shooter WHERE gShooterKey = ?"), {gShooterKey});
    tx.commit();
    return n;
}

QString ShooterSearchSql()
{
    // The INNER JOIN leaves out shooters who have no address row.
    return QStringLiteral("SELECT * FROM Shooter INNER JOIN ShooterAddress "
                          "ON Shooter.gShooterKey = ShooterAddress.gShooterKey "
                          "ORDER BY ") +
           db::NameOrder({QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("MiddleName"),
                          QStringLiteral("City")});
}

QString ShooterSearchKey()
{
    // It is qualified because SELECT * on the join returns gShooterKey from both tables.
    return QStringLiteral("Shooter.gShooterKey");
}

QString BuildFullName(const QString& first, const QString& middle, const QString& last, const QString& suffix,
                      const QString& nick)
{
    return FormatName(first, middle, last, suffix, nick, QStringLiteral("FNMLS"));
}

// ---- Memberships ----

QString MembershipsSql()
{
    // The INNER JOIN on Org drops memberships whose organisation row is missing. The LEFT JOIN
    // keeps memberships that have no region.
    return QStringLiteral("SELECT Org.gOrgKey, Org.Abbrev, Shooter_Org.IdNo, Region.gRegionKey, Region.RegionName "
                          "FROM (Shooter_Org INNER JOIN Org ON Shooter_Org.gOrgKey = Org.gOrgKey) "
                          "LEFT JOIN Region ON Region.gRegionKey = Shooter_Org.gRegionKey "
                          "WHERE Shooter_Org.gShooterKey = ?");
}

QString OrgsNotMemberSql(const QString& gShooterKey)
{
    // The key itself is bound by the caller; only a well-formed record key
    // is accepted.
    if (!IsRecordKey(gShooterKey))
        raise(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    // A Null in a NOT IN list makes the test match no row at all, so Null organisation keys are
    // kept out of the subquery.
    return QStringLiteral("SELECT * FROM Org WHERE gOrgKey NOT IN "
                          "(SELECT gOrgKey FROM Shooter_Org WHERE gShooterKey = ? AND gOrgKey IS NOT NULL)");
}

QString OrgRegionsSql()
{
    return QStringLiteral("SELECT gRegionKey, Description FROM Region WHERE gOrgKey = ? ORDER BY Description");
}

bool MembershipExists(const QString& gShooterKey, const QString& gOrgKey)
{
    return db::scalar(QStringLiteral("SELECT count(*) FROM Shooter_Org WHERE gShooterKey = ? AND gOrgKey = ?"),
                      {gShooterKey, gOrgKey})
               .toInt() > 0;
}

void AddMembership(const QString& gShooterKey, const QString& gOrgKey)
{
    // This does not check for an existing row; MembershipExists answers that question.
    db::exec(QStringLiteral("INSERT INTO Shooter_Org (gShooterKey, gOrgKey) VALUES (?, ?)"), {gShooterKey, gOrgKey});
}

std::optional<Membership> LoadMembership(const QString& gShooterKey, const QString& gOrgKey)
{
    QSqlQuery q = db::exec(QStringLiteral("SELECT gRegionKey, IdNo, MemberType, ExpirationDate FROM Shooter_Org "
                                          "WHERE gShooterKey = ? AND gOrgKey = ?"),
                           {gShooterKey, gOrgKey});
    // Only the first matching row is read.
    if (!q.next())
        return std::nullopt;
    Membership m;
    m.regionKey = ValueText(q.value(0));
    m.idNo = ValueText(q.value(1));
    m.memberType = ValueText(q.value(2));
    // The date is stored as text and parsed by db::textToDateTime, and its time part is dropped.
    if (!q.value(3).isNull())
        m.expirationDate = db::textToDateTime(q.value(3).toString()).date();
    return m;
}

void SaveMembership(const QString& gShooterKey, const QString& gOrgKey, const Membership& m)
{
    // Empty texts are written as Null, the member type included.
    auto orNull = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    const QVariant date = m.expirationDate.isValid() ? QVariant(db::dateToText(m.expirationDate)) : QVariant();
    db::Transaction tx;
    const int n = db::execute(QStringLiteral("UPDATE Shooter_Org SET gRegionKey = ?, IdNo = ?, MemberType = ?, "
                                             "ExpirationDate = ? WHERE gShooterKey = ? AND gOrgKey = ?"),
                              {orNull(m.regionKey), orNull(m.idNo), orNull(m.memberType), date, gShooterKey, gOrgKey});
    // When no row matched, the raise happens before the commit, so the transaction is never
    // committed.
    if (n == 0)
        raise(err::NoCurrentRecord, QStringLiteral("Either BOF or EOF is True, or the current record has been "
                                                   "deleted. Requested operation requires a current record."));
    tx.commit();
}

int RemoveMembership(const QString& gShooterKey, const QString& gOrgKey)
{
    return db::execute(QStringLiteral("DELETE FROM Shooter_Org WHERE gShooterKey = ? AND gOrgKey = ?"),
                       {gShooterKey, gOrgKey});
}

QString ShooterRegionKey(const QString& gShooterKey, const QString& gOrgKey)
{
    QSqlQuery q = db::exec(
        QStringLiteral("SELECT gRegionKey FROM Shooter_Org WHERE gShooterKey = ? AND gOrgKey = ?"),
        {gShooterKey, gOrgKey});
    // Both a missing row and a Null region give empty text.
    return q.next() ? ValueText(q.value(0)) : QString();
}

QString ExpirationText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}

} // namespace vl::shooterdata
