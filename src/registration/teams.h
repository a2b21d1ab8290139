#pragma once
// Teams of a shoot and the team types (modTeams). Team types are global to
// the database; a team belongs to one shoot and one type; a membership puts
// one of the shoot's shooters on one team, at most once. The database
// removes memberships with their team or shooter and teams with their type
// or shoot.
//
// The procedures raise AppError on failure and trap nothing: the teams
// window traps with its own names. Values enter SQL as bound values; each
// change is one statement and so one unit of work.
#include <QString>
#include <QStringList>

namespace vl {

// gTeamTypeKey, TeamTypeName of every type, by name.
QString TeamTypeListQuery();
// gTeamKey, TeamName of the shoot's teams of one type, by name; its two "?"
// are the shoot key and the team type key.
QString TeamListQuery();
// The members of a team, each once: gShooterKey, ShooterName ("LN|FS"),
// LastName, NickName, FirstName, MiddleName, Suffix, by last, first and
// middle name and suffix; its one "?" is the team key.
QString TeamMembersQuery();

// Adds a team type with a new record key and answers the key. A name that
// is empty (or blanks only) or wider than its column is refused.
QString AddTeamType(const QString& teamTypeName);
// Removes the type, with every team of the type in every shoot and their
// memberships.
void RemoveTeamType(const QString& gTeamTypeKey);

// Adds a team of the shoot and type and answers its new key; the name as
// for AddTeamType.
QString AddTeam(const QString& gShootKey, const QString& gTeamTypeKey, const QString& teamName);
// Removes the team and its memberships.
void RemoveTeam(const QString& gTeamKey);

// True when the shooter is on the team.
bool IsTeamMember(const QString& gTeamKey, const QString& gShooterKey);
// Puts the shooter on the team; answers false (and adds nothing) when he is
// on it already.
bool AddShooterToTeam(const QString& gTeamKey, const QString& gShooterKey);
// Takes the shooter off the team (every membership row of the pair).
void RemoveShooterFromTeam(const QString& gTeamKey, const QString& gShooterKey);

// The names of the shoot's other teams of the type that the shooter is on,
// other than the given team.
QStringList OtherTeamsOfShooter(const QString& gShooterKey, const QString& gShootKey, const QString& gTeamTypeKey,
                                const QString& gTeamKey);

} // namespace vl
