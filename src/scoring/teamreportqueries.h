#pragma once
// The stored queries behind the team report, rebuilt right before each team
// report for the chosen shoot, combination agg and team type:
//
//   TeamShooterComboAgg  gShooterKey, CompetitorNumber, Agg: a shooter's
//                        average positive agg value over the combination
//                        agg's aggs, per competitor number.
//   TeamAggQuery         TeamAgg, gTeamKey: a team's average over all
//                        positive agg values of all its members together.
//   TeamRankQuery        gTeamKey, TeamAgg, Rank: 1 + the number of teams
//                        with a smaller TeamAgg (1, 1, 3).
//   TeamShooterQuery     the report rows, one per listed member, by Rank.
//
// Both averages are rounded to four decimals by the SQL function
// RoundHalfEven (scoring/evenrounding.h), the rule of the grand agg, so a
// team's result reads as the program shows it.
#include <QString>

namespace vl {

// Rebuilds the four views in one transaction and registers RoundHalfEven on
// the connection, which the views need when they are read. The three keys
// must be record keys ("{8-4-4-4-12}"): a view cannot take bound values, so
// they are written into the view text only after that check; the team type
// name enters as a quoted literal. A failure (also a key that is not a
// record key) is reported (unit "modVorlane", "CreateTeamReportQueries")
// and leaves the views as they were. True when the views were rebuilt.
bool CreateTeamReportQueries(const QString& gShootKey, const QString& gComboAggKey, const QString& gTeamTypeKey,
                             const QString& teamTypeName);

} // namespace vl
