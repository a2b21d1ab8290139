/*
 * Covers team types, teams and their memberships. It supplies the SQL texts that the teams window
 * binds, plus the calls that add or remove types, teams and members. Each add first validates the
 * name through checkName, then inserts with a fresh NewRecordKey key and answers that key.
 * Failures surface as raised AppErrors or database errors, for the caller to trap.
 */
#include "registration/teams.h"

#include "common/columnrules.h"
#include "common/names.h"
#include "common/recordkeys.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/textrules.h"

#include <QSqlQuery>

namespace vl {

namespace {

// A required name no wider than its column, as stored.
void checkName(const QString& table, const QString& column, const QString& name)
{
    // A name of blanks only counts as empty; the name is still stored as given, untrimmed.
    if (name.trimmed().isEmpty())
        raise(err::DatabaseFailure,
              QStringLiteral("Field '%1.%2' cannot be a zero-length string.").arg(table, column));
    // The width is measured on the untrimmed name, so leading or trailing blanks count toward the
    // column width.
    if (rules::CharacterCount(name) > rules::TextWidth(table, column))
        raise(err::FieldTooLong, QStringLiteral("The field is too small to accept the amount of data you "
                                                "attempted to add."));
}

} // namespace

QString TeamTypeListQuery()
{
    return QStringLiteral(
        "SELECT TeamType.gTeamTypeKey, TeamType.TeamTypeName FROM TeamType ORDER BY TeamType.TeamTypeName");
}

QString TeamListQuery()
{
    return QStringLiteral("SELECT Team.gTeamKey, Team.TeamName FROM Team WHERE Team.gShootKey = ? "
                          "AND Team.gTeamTypeKey = ? ORDER BY Team.TeamName");
}

QString TeamMembersQuery()
{
    // %1 becomes the shooter-name expression for the "LN|FS" style and %2 the ORDER BY list built
    // by db::NameOrder. DISTINCT lets a duplicated membership row show only once.
    return QStringLiteral("SELECT DISTINCT Shooter.gShooterKey, %1, Shooter.LastName, Shooter.NickName, "
                          "Shooter.FirstName, Shooter.MiddleName, Shooter.Suffix "
                          "FROM Team INNER JOIN TeamShooter ON Team.gTeamKey = TeamShooter.gTeamKey "
                          "INNER JOIN Shooter ON TeamShooter.gShooterKey = Shooter.gShooterKey "
                          "WHERE TeamShooter.gTeamKey = ? "
                          "ORDER BY %2")
        .arg(GetShooterNameSql(QStringLiteral("LN|FS")),
             db::NameOrder({QStringLiteral("Shooter.LastName"), QStringLiteral("Shooter.FirstName"),
                            QStringLiteral("Shooter.MiddleName"), QStringLiteral("Shooter.Suffix")}));
}

QString AddTeamType(const QString& teamTypeName)
{
    // The check runs before any key is made or row written, so a refused name leaves the database
    // unchanged.
    checkName(QStringLiteral("TeamType"), QStringLiteral("TeamTypeName"), teamTypeName);
    const QString key = NewRecordKey();
    db::exec(QStringLiteral("INSERT INTO TeamType (gTeamTypeKey, TeamTypeName) VALUES (?, ?)"), {key, teamTypeName});
    return key;
}

void RemoveTeamType(const QString& gTeamTypeKey)
{
    // A single delete; whatever else goes with the type is left to the database.
    db::exec(QStringLiteral("DELETE FROM TeamType WHERE gTeamTypeKey = ?"), {gTeamTypeKey});
}

QString AddTeam(const QString& gShootKey, const QString& gTeamTypeKey, const QString& teamName)
{
    checkName(QStringLiteral("Team"), QStringLiteral("TeamName"), teamName);
    const QString key = NewRecordKey();
    db::exec(QStringLiteral("INSERT INTO Team (gTeamKey, gShootKey, gTeamTypeKey, TeamName) VALUES (?, ?, ?, ?)"),
             {key, gShootKey, gTeamTypeKey, teamName});
    return key;
}

void RemoveTeam(const QString& gTeamKey)
{
    db::exec(QStringLiteral("DELETE FROM Team WHERE gTeamKey = ?"), {gTeamKey});
}

bool IsTeamMember(const QString& gTeamKey, const QString& gShooterKey)
{
    // Counts matching rows, so a pair with several rows still reads true.
    return db::scalar(QStringLiteral("SELECT COUNT(*) FROM TeamShooter WHERE gTeamKey = ? AND gShooterKey = ?"),
                      {gTeamKey, gShooterKey})
               .toInt() > 0;
}

bool AddShooterToTeam(const QString& gTeamKey, const QString& gShooterKey)
{
    // The check and the insert share one transaction. The early false return leaves it
    // uncommitted, having changed nothing.
    db::Transaction t;
    if (IsTeamMember(gTeamKey, gShooterKey))
        return false;
    // Each membership row gets its own new record key, separate from the team and shooter keys.
    db::exec(QStringLiteral("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)"),
             {NewRecordKey(), gTeamKey, gShooterKey});
    t.commit();
    return true;
}

void RemoveShooterFromTeam(const QString& gTeamKey, const QString& gShooterKey)
{
    db::exec(QStringLiteral("DELETE FROM TeamShooter WHERE gTeamKey = ? AND gShooterKey = ?"),
             {gTeamKey, gShooterKey});
}

QStringList OtherTeamsOfShooter(const QString& gShooterKey, const QString& gShootKey, const QString& gTeamTypeKey,
                                const QString& gTeamKey)
{
    QStringList names;
    // The bound values follow the order of the "?" marks: type, shooter, excluded team, then
    // shoot. This differs from the order of the function's parameters.
    QSqlQuery q = db::exec(QStringLiteral("SELECT Team.TeamName FROM Team INNER JOIN TeamShooter ON Team.gTeamKey = "
                                          "TeamShooter.gTeamKey WHERE Team.gTeamTypeKey = ? AND "
                                          "TeamShooter.gShooterKey = ? AND Team.gTeamKey <> ? AND Team.gShootKey = ? "
                                          "ORDER BY Team.TeamName"),
                           {gTeamTypeKey, gShooterKey, gTeamKey, gShootKey});
    while (q.next())
        names << q.value(0).toString();
    // The list is empty when the shooter is on no other team of that type in the shoot.
    return names;
}

} // namespace vl
