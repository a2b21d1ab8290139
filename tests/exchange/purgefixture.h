#pragma once
// Three complete shoots for the purge: each with an agg and its score rows,
// a combination agg with its member and equipment rows, a team with its
// members and a cash-option row. The shooters, their memberships and
// addresses are shared by all three.
#include "platform/connection.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace vl::test::purge {

inline QString key(char table, int n)
{
    return QStringLiteral("{") + QLatin1Char(table) +
           QStringLiteral("0000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}
inline QString shootKey(int n) { return key('A', n); }

const QString kFourManTeams = QStringLiteral("{19C73329-8874-481B-BE08-7B5C6DEA17A8}");

// Shoots 1, 2 and 3: "Spring Open" on 2024-05-04, "Summer Cup" on
// 2024-06-01 and "Fall Classic" on 2024-05-04 again (stored after shoot 1).
inline void fillThreeShoots()
{
    db::Transaction t;
    for (const char* table : {"Shoot", "ShooterAddress", "Shooter", "Region", "Org", "AggType"})
        db::exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'KELVO', 'Kelvo Benchrest')"),
             {key('D', 1)});
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES (?, ?, 'NE', 'NE')"),
             {key('E', 1), key('D', 1)});
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES "
                            "(?, 'LV', 'Light Varmint', 100, 5)"),
             {key('9', 1)});
    for (int s = 1; s <= 2; ++s) {
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, 'F')"),
                 {key('C', s), QStringLiteral("L%1").arg(s)});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City) VALUES (?, 'Austin')"), {key('C', s)});
        db::exec(QStringLiteral("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES (?, ?, ?)"),
                 {key('C', s), key('D', 1), key('E', 1)});
    }
    const char* names[] = {"Spring Open", "Summer Cup", "Fall Classic"};
    const char* dates[] = {"2024-05-04", "2024-06-01", "2024-05-04"};
    for (int n = 1; n <= 3; ++n) {
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gOrgKey, gRegionKey, StartDate, EndDate) "
                                "VALUES (?, ?, ?, ?, ?, ?)"),
                 {shootKey(n), QLatin1String(names[n - 1]), key('D', 1), key('E', 1), QLatin1String(dates[n - 1]),
                  QLatin1String(dates[n - 1])});
        db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount) "
                                "VALUES (?, ?, ?, ?, 5)"),
                 {key('B', n), shootKey(n), key('9', 1), QLatin1String(dates[n - 1])});
        db::exec(QStringLiteral("INSERT INTO ComboAgg (gComboAggKey, gShootKey, Name) VALUES (?, ?, 'Grand')"),
                 {key('7', n), shootKey(n)});
        db::exec(QStringLiteral("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"),
                 {key('7', n), key('B', n)});
        db::exec(QStringLiteral("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, 'Reds', ?)"),
                 {key('6', n), shootKey(n), kFourManTeams});
        for (int s = 1; s <= 2; ++s) {
            db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Agg) VALUES (?, ?, ?, 0.25)"),
                     {key('B', n), key('C', s), 100 + s});
            db::exec(QStringLiteral("INSERT INTO Equipment (gEquipmentKey, gShooterKey, gComboAggKey, Caliber) "
                                    "VALUES (?, ?, ?, '6PPC')"),
                     {key('5', n * 10 + s), key('C', s), key('7', n)});
            db::exec(QStringLiteral("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)"),
                     {key('4', n * 10 + s), key('6', n), key('C', s)});
        }
        db::exec(QStringLiteral("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)"),
                 {key('3', n), shootKey(n), key('C', 1)});
    }
    t.commit();
}

// The rows that belong to shoot n, table by table:
// "Shoot Agg Matches ComboAgg ComboAgg_Agg Equipment Team TeamShooter CashOption".
inline QString shootRows(int n)
{
    const QString k = shootKey(n);
    QStringList counts;
    for (const char* sql :
         {"SELECT COUNT(*) FROM Shoot WHERE gShootKey = ?", "SELECT COUNT(*) FROM Agg WHERE gShootKey = ?",
          "SELECT COUNT(*) FROM Matches INNER JOIN Agg ON Matches.gAggKey = Agg.gAggKey WHERE Agg.gShootKey = ?",
          "SELECT COUNT(*) FROM ComboAgg WHERE gShootKey = ?",
          "SELECT COUNT(*) FROM ComboAgg_Agg INNER JOIN ComboAgg ON ComboAgg_Agg.gComboAggKey = ComboAgg.gComboAggKey "
          "WHERE ComboAgg.gShootKey = ?",
          "SELECT COUNT(*) FROM Equipment INNER JOIN ComboAgg ON Equipment.gComboAggKey = ComboAgg.gComboAggKey "
          "WHERE ComboAgg.gShootKey = ?",
          "SELECT COUNT(*) FROM Team WHERE gShootKey = ?",
          "SELECT COUNT(*) FROM TeamShooter INNER JOIN Team ON TeamShooter.gTeamKey = Team.gTeamKey WHERE "
          "Team.gShootKey = ?",
          "SELECT COUNT(*) FROM CashOption WHERE gShootKey = ?"})
        counts << db::scalar(QString::fromLatin1(sql), {k}).toString();
    return counts.join(QLatin1Char(' '));
}

const QString kWhole = QStringLiteral("1 1 2 1 1 2 1 2 1");
const QString kGone = QStringLiteral("0 0 0 0 0 0 0 0 0");

// Orphans anywhere: rows whose shoot, agg, combination agg or team is gone.
inline int orphans()
{
    return db::scalar(QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM Matches WHERE gAggKey NOT IN (SELECT gAggKey FROM Agg))"
                          " + (SELECT COUNT(*) FROM Agg WHERE gShootKey NOT IN (SELECT gShootKey FROM Shoot))"
                          " + (SELECT COUNT(*) FROM Equipment WHERE gComboAggKey NOT IN (SELECT gComboAggKey FROM ComboAgg))"
                          " + (SELECT COUNT(*) FROM TeamShooter WHERE gTeamKey NOT IN (SELECT gTeamKey FROM Team))"
                          " + (SELECT COUNT(*) FROM CashOption WHERE gShootKey NOT IN (SELECT gShootKey FROM Shoot))"))
        .toInt();
}

// The shooters' own rows: Shooter, ShooterAddress, Shooter_Org.
inline QString shooterRows()
{
    return db::scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM Shooter) || ' ' || (SELECT COUNT(*) FROM "
                                     "ShooterAddress) || ' ' || (SELECT COUNT(*) FROM Shooter_Org)"))
        .toString();
}

// Makes the database refuse to delete shoot n (as a locked or damaged
// database would), until dropRefusal(). The refusal comes late, from a
// cascaded delete, after other rows of the shoot are already gone.
inline void refuseDelete(int n)
{
    db::exec(QStringLiteral("CREATE TEMP TRIGGER refuse_purge BEFORE DELETE ON CashOption WHEN old.gShootKey = '%1' "
                            "BEGIN SELECT RAISE(ABORT, 'delete refused'); END")
                 .arg(shootKey(n)));
}
inline void dropRefusal() { db::exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse_purge")); }

} // namespace vl::test::purge
