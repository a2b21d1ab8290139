/*
 * Works the registration window's data over Matches rows: the list query and its order, keeping an
 * open list in step after a shooter is added or dropped, the agg detail recordset, registering and
 * removing a shooter, and his flag-sharing group. A sort field is matched against a fixed list of
 * column names, so only those names ever reach ORDER BY. Failures are raised, not trapped, and
 * each write opens its own db::Transaction; RegisterShooter calls CreateMatchesRecords inside its
 * own.
 */
#include "registration/registrationdata.h"

#include "common/names.h"
#include "common/scorestored.h"
#include "platform/connection.h"
#include "platform/recordset.h"

#include <QStringList>

namespace vl {

namespace {

// Restricts a Matches statement to the shoot's aggs; its "?" is bound after any parameters before
// it, so the shoot key comes last.
const QString kInShoot = QStringLiteral("gAggKey IN (SELECT gAggKey FROM Agg WHERE gShootKey = ?)");

const QStringList& sortFields()
{
    // The columns a sort field may name; matching is case-insensitive.
    static const QStringList fields{QStringLiteral("FlagRotation"), QStringLiteral("ShooterName"),
                                    QStringLiteral("LastName"),     QStringLiteral("NickName"),
                                    QStringLiteral("FirstName"),    QStringLiteral("MiddleName"),
                                    QStringLiteral("Suffix"),       QStringLiteral("KelvoId"),
                                    QStringLiteral("SSId")};
    return fields;
}

// The columns the list is ordered by for a sort field.
QStringList orderColumns(const QString& sortField)
{
    // ShooterName is skipped so that it falls through to the four name columns, as an unknown
    // field does: "lastname" gives LastName, while "Nick" gives all four.
    if (sortField.toUpper() != QLatin1String("SHOOTERNAME"))
        for (const QString& f : sortFields())
            if (f.compare(sortField, Qt::CaseInsensitive) == 0)
                return {f};
    return {QStringLiteral("LastName"), QStringLiteral("NickName"), QStringLiteral("FirstName"),
            QStringLiteral("Suffix")};
}

// The registration list without its order; with oneShooter its second "?"
// is the shooter key and only his rows are listed.
QString regListSelect(bool oneShooter)
{
    // The distinct pairs of shooter and group come first, so the name is
    // built once per listed row rather than once per agg row.
    return QStringLiteral("SELECT Shooter.gShooterKey, Matches.FlagRotation, ") +
           GetShooterNameSql(QStringLiteral("LN|FS")) +
           QStringLiteral(", Shooter.LastName, Shooter.NickName, Shooter.FirstName, Shooter.MiddleName, "
                          "Shooter.Suffix, Shooter.KelvoId, Shooter.SSId "
                          "FROM Shooter INNER JOIN (SELECT DISTINCT Matches.gShooterKey, Matches.FlagRotation "
                          "FROM Matches INNER JOIN Agg ON Matches.gAggKey = Agg.gAggKey WHERE Agg.gShootKey = ?") +
           (oneShooter ? QStringLiteral(" AND Matches.gShooterKey = ?") : QString()) +
           QStringLiteral(") AS Matches ON Shooter.gShooterKey = Matches.gShooterKey");
}

} // namespace

bool OpenShootRow(Recordset& shoot, const QString& gShootKey)
{
    shoot.open(QStringLiteral("SELECT * FROM Shoot WHERE Shoot.gShootKey = ?"), {gShootKey}, CursorType::Keyset,
               LockType::Optimistic);
    // bof and eof together mean the query found no Shoot row.
    return !(shoot.bof() && shoot.eof());
}

QString RegGridOrderBy(const QString& sortField, const QString& sortCaption, QString* gridCaption)
{
    if (gridCaption)
        *gridCaption = QStringLiteral("Shooter Registration Sorted by ") + sortCaption;
    // The sort field names a column of the list; nothing else is ever put
    // into the statement.
    return QStringLiteral(" ORDER BY ") + db::NameOrder(orderColumns(sortField));
}

QString RegGridQuery(const QString& sortField)
{
    return regListSelect(false) + RegGridOrderBy(sortField, QString());
}

void OpenRegistrationList(Recordset& list, const QString& gShootKey, const QString& sortField)
{
    list.open(RegGridQuery(sortField), {gShootKey}, CursorType::Static, LockType::ReadOnly);
}

QList<int> AddToRegistrationList(Recordset& list, const QString& gShootKey, const QString& gShooterKey,
                                 const QString& sortField)
{
    Recordset added;
    // Only this shooter's rows, one per distinct group value he holds.
    added.open(regListSelect(true), {gShootKey, gShooterKey}, CursorType::Static, LockType::ReadOnly);
    const QStringList order = orderColumns(sortField);
    QList<int> at;
    for (; !added.eof(); added.moveNext()) {
        // After the last row that sorts before it or with it.
        auto before = [&](int position) {
            list.setAbsolutePosition(position);
            for (const QString& c : order) {
                const int k = CompareAsDatabaseSorts(list.value(c), added.value(c));
                if (k != 0)
                    return k < 0;
            }
            return true;
        };
        // Binary search over 1-based positions for the first row that does not sort before the
        // added one; hi starts one past the end so the row can go last. With four rows of which
        // the first two sort before or with it, lo ends at 3.
        int lo = 1, hi = list.recordCount() + 1;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (before(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        // lo is 1-based and is answered 0-based; each insert grows the list, so the place of a
        // later row counts the rows inserted before it.
        list.insertRowFrom(lo, added);
        at << lo - 1;
    }
    return at;
}

QList<int> DropFromRegistrationList(Recordset& list, const QString& gShooterKey)
{
    QList<int> at;
    // An empty list has nothing to drop and is not moved.
    if (list.recordCount() <= 0)
        return at;
    // Starting from the first row lets the repeated finds cover the whole list.
    list.moveFirst();
    while (list.find({QStringLiteral("gShooterKey"), FilterTerm::TextEquals, gShooterKey})) {
        // Each match's 1-based position is answered 0-based before the row leaves the list in
        // memory; the loop ends once no row of the shooter is found.
        at << list.absolutePosition() - 1;
        list.forgetCurrent();
    }
    return at;
}

QString MatchesQuery()
{
    return QStringLiteral("SELECT Agg.AggDate, AggType.Description, Matches.CompetitorNumber, Matches.Exclude, "
                          "Matches.DQ, Agg.gShootKey, Matches.gShooterKey, Matches.gAggKey "
                          "FROM (AggType INNER JOIN Agg ON AggType.gAggTypeKey = Agg.gAggTypeKey) "
                          "INNER JOIN Matches ON Agg.gAggKey = Matches.gAggKey "
                          "WHERE Agg.gShootKey = ? AND Matches.gShooterKey = ? "
                          "ORDER BY Agg.AggDate, AggType.Description");
}

void OpenAggDetails(Recordset& details, const QString& gShootKey, const QString& gShooterKey)
{
    details.open(MatchesQuery(), {gShootKey, gShooterKey}, CursorType::Keyset, LockType::Pessimistic);
    // A stored mark or number is told as any write of a score row is.
    details.setAfterWrite([&details] {
        // The lambda holds the recordset by reference, which is why it must stay in place while
        // open; it reads the keys of the row just written.
        TellScoreRowStored(details.text(QStringLiteral("gAggKey")), details.text(QStringLiteral("gShooterKey")));
    });
}

void OpenShootAggLines(Recordset& aggs, const QString& gShootKey)
{
    aggs.open(QStringLiteral("SELECT Agg.AggDate, AggType.Description "
                             "FROM AggType INNER JOIN Agg ON AggType.gAggTypeKey = Agg.gAggTypeKey "
                             "WHERE Agg.gShootKey = ?"),
              {gShootKey}, CursorType::Static, LockType::ReadOnly);
}

bool ShooterIsRegistered(const QString& gShootKey, const QString& gShooterKey)
{
    // The shooter key is bound first because kInShoot's "?" comes after it in the statement.
    return db::scalar(QStringLiteral("SELECT 1 FROM Matches WHERE gShooterKey = ? AND ") + kInShoot +
                          QStringLiteral(" LIMIT 1"),
                      {gShooterKey, gShootKey})
        .isValid();
}

int CreateMatchesRecords(const QString& gShootKey, const QString& gShooterKey)
{
    db::Transaction t;
    // NOT EXISTS skips aggs where he already has a row, so calling again adds nothing; ORDER BY
    // rowid inserts in the aggs' stored order, and execute answers the number of rows inserted.
    const int added = db::execute(
        QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey) SELECT Agg.gAggKey, ? FROM Agg "
                       "WHERE Agg.gShootKey = ? AND NOT EXISTS (SELECT 1 FROM Matches AS m "
                       "WHERE m.gAggKey = Agg.gAggKey AND m.gShooterKey = ?) ORDER BY Agg.rowid"),
        {gShooterKey, gShootKey, gShooterKey});
    t.commit();
    return added;
}

bool RegisterShooter(const QString& gShootKey, const QString& gShooterKey)
{
    db::Transaction t;
    // The test runs inside the transaction, so the check and the insert form one unit; returning
    // early skips the commit.
    if (ShooterIsRegistered(gShootKey, gShooterKey))
        return false;
    CreateMatchesRecords(gShootKey, gShooterKey);
    t.commit();
    return true;
}

int RemoveShooterRegistration(const QString& gShootKey, const QString& gShooterKey)
{
    db::Transaction t;
    // Rows of every agg of the shoot go, scored or not; the answer is the number execute reports.
    const int removed =
        db::execute(QStringLiteral("DELETE FROM Matches WHERE gShooterKey = ? AND ") + kInShoot, {gShooterKey, gShootKey});
    t.commit();
    return removed;
}

int GetFlagRotation(const QString& gShootKey, const QString& gShooterKey)
{
    // LIMIT 1 reads any one row, which is enough because SetFlagRotation writes one group on all
    // of them.
    const QVariant v = db::scalar(QStringLiteral("SELECT FlagRotation FROM Matches WHERE gShooterKey = ? AND ") +
                                      kInShoot + QStringLiteral(" LIMIT 1"),
                                  {gShooterKey, gShootKey});
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

void SetFlagRotation(const QString& gShootKey, const QString& gShooterKey, int group)
{
    db::Transaction t;
    // One statement covers all his rows in the shoot; a group of 0 takes him out of any group.
    db::exec(QStringLiteral("UPDATE Matches SET FlagRotation = ? WHERE gShooterKey = ? AND ") + kInShoot,
             {group, gShooterKey, gShootKey});
    t.commit();
}

QString ShooterPickerQuery()
{
    // The columns the picker shows and the key it answers, nothing more.
    return QStringLiteral("SELECT Shooter.gShooterKey, Shooter.LastName, Shooter.FirstName, Shooter.MiddleName, "
                          "Shooter.NickName, Shooter.Suffix, Shooter.KelvoId, ShooterAddress.City, "
                          "ShooterAddress.State FROM Shooter INNER JOIN "
                          "ShooterAddress ON Shooter.gShooterKey = ShooterAddress.gShooterKey "
                          "ORDER BY ") +
           db::NameOrder({QStringLiteral("LastName"), QStringLiteral("FirstName")});
}

} // namespace vl
