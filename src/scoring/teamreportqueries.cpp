/*
 * Rebuilds four stored views for the team report in one transaction. A view holds fixed text, so
 * the three keys are checked as record keys and written into the text as quoted literals. For the
 * same reason the team type name is quoted with doubled apostrophes. RoundHalfEven is registered
 * before the views are made. The views build on each other in creation order: TeamRankQuery reads
 * TeamAggQuery, and TeamShooterQuery reads TeamRankQuery and TeamShooterComboAgg.
 */
#include "scoring/teamreportqueries.h"

#include "common/names.h"
#include "common/recordkeys.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "scoring/evenrounding.h"

namespace vl {

namespace {

// Unit name under which Trap reports failures of this file.
constexpr const char* kUnit = "modVorlane";

// A key checked as a record key, as a quoted literal.
QString keyLiteral(const QString& key)
{
    // No apostrophe doubling is applied to a key; passing the record-key test is the only
    // condition its text meets before it enters the SQL, and a raise here comes before any view is
    // touched.
    if (!IsRecordKey(key))
        raise(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
    return QLatin1Char('\'') + key + QLatin1Char('\'');
}

// Takes the text by value so the doubling works on a copy: O'Neil becomes 'O''Neil'.
QString textLiteral(QString text)
{
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Name and select text go in unquoted; dropping first lets the same name be redefined on every
// run, and both statements belong to the caller's transaction.
void replaceView(const QString& name, const QString& select)
{
    db::exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(name));
    // The two-argument arg fills %1 and %2 in a single pass, so a percent sign inside the select
    // text is not substituted again.
    db::exec(QStringLiteral("CREATE VIEW %1 AS %2").arg(name, select));
}

} // namespace

bool CreateTeamReportQueries(const QString& gShootKey, const QString& gComboAggKey, const QString& gTeamTypeKey,
                             const QString& teamTypeName)
{
    return Trap(kUnit, "CreateTeamReportQueries", [&] {
        const QString shoot = keyLiteral(gShootKey);
        const QString combo = keyLiteral(gComboAggKey);
        const QString teamType = keyLiteral(gTeamTypeKey);
        const QString shooterName = GetShooterNameSql(QStringLiteral("N|FLS"));
        // Without a name expression the column list of TeamShooterQuery would hold an empty item;
        // the raise stops the run before the transaction starts.
        if (shooterName.isEmpty())
            raise(err::Unexpected, QStringLiteral("No shooter name expression"));
        // Registered before the views are created.
        RegisterRoundHalfEvenFunction();

        db::Transaction t;
        // Only positive agg values count, and a shooter with two competitor numbers gets one row
        // per number.
        replaceView(QStringLiteral("TeamShooterComboAgg"),
                    QStringLiteral("SELECT Matches.gShooterKey, Matches.CompetitorNumber, "
                                   "RoundHalfEven(AVG(Matches.Agg), 4) AS Agg FROM ComboAgg "
                                   "INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gComboAggKey = ComboAgg.gComboAggKey "
                                   "INNER JOIN Agg ON Agg.gAggKey = ComboAgg_Agg.gAggKey "
                                   "INNER JOIN Matches ON Matches.gAggKey = Agg.gAggKey "
                                   "WHERE ComboAgg.gComboAggKey = %1 AND Matches.Agg > 0 "
                                   "GROUP BY Matches.gShooterKey, Matches.CompetitorNumber")
                        .arg(combo));
        // Averages all positive match rows of all members together, not the members' averages:
        // rows 90 and 100 for one member and 80 for another give 90, where the mean of member
        // means would be 87.5.
        replaceView(QStringLiteral("TeamAggQuery"),
                    QStringLiteral("SELECT RoundHalfEven(AVG(Matches.Agg), 4) AS TeamAgg, TeamShooter.gTeamKey "
                                   "FROM Team INNER JOIN TeamShooter ON TeamShooter.gTeamKey = Team.gTeamKey "
                                   "INNER JOIN Matches ON Matches.gShooterKey = TeamShooter.gShooterKey "
                                   "INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey "
                                   "INNER JOIN ComboAgg_Agg ON ComboAgg_Agg.gAggKey = Agg.gAggKey "
                                   "INNER JOIN ComboAgg ON ComboAgg.gComboAggKey = ComboAgg_Agg.gComboAggKey "
                                   "WHERE Team.gShootKey = %1 AND Team.gTeamTypeKey = %2 "
                                   "AND ComboAgg.gComboAggKey = %3 AND Matches.Agg > 0 "
                                   "GROUP BY TeamShooter.gTeamKey")
                        .arg(shoot, teamType, combo));
        // Counting smaller TeamAgg values puts the lowest TeamAgg first and lets equal values
        // share a rank: 88, 90, 90 rank 1, 2, 2.
        replaceView(QStringLiteral("TeamRankQuery"),
                    QStringLiteral("SELECT a.gTeamKey, a.TeamAgg, 1 + (SELECT COUNT(*) FROM TeamAggQuery AS b "
                                   "WHERE b.TeamAgg < a.TeamAgg) AS \"Rank\" FROM TeamAggQuery AS a"));
        // Teams of equal rank keep their members together, by team name.
        replaceView(QStringLiteral("TeamShooterQuery"),
                    QStringLiteral("SELECT Shooter.gShooterKey, Shoot.ShootName, Shoot.StartDate, Shoot.EndDate, "
                                   "ComboAgg.Name AS ComboAggName, TeamShooterComboAgg.CompetitorNumber, "
                                   "%1 AS TeamTypeName, %2, TeamShooterComboAgg.Agg, Team.TeamName, "
                                   "TeamShooter.gTeamKey, Team.gShootKey, TeamRankQuery.TeamAgg, "
                                   "TeamRankQuery.\"Rank\" "
                                   "FROM Shoot INNER JOIN ComboAgg ON ComboAgg.gShootKey = Shoot.gShootKey "
                                   "INNER JOIN Team ON Team.gShootKey = Shoot.gShootKey "
                                   "INNER JOIN TeamRankQuery ON TeamRankQuery.gTeamKey = Team.gTeamKey "
                                   "INNER JOIN TeamShooter ON TeamShooter.gTeamKey = Team.gTeamKey "
                                   "INNER JOIN Shooter ON Shooter.gShooterKey = TeamShooter.gShooterKey "
                                   "INNER JOIN TeamShooterComboAgg ON TeamShooterComboAgg.gShooterKey = "
                                   "Shooter.gShooterKey "
                                   "WHERE Team.gShootKey = %3 AND ComboAgg.gComboAggKey = %4 "
                                   "ORDER BY TeamRankQuery.\"Rank\", Team.TeamName, TeamShooter.gTeamKey, "
                                   "TeamShooterComboAgg.Agg")
                        .arg(textLiteral(teamTypeName), shooterName, shoot, combo));
        // All four views change together or not at all; the function answers Trap's result.
        t.commit();
    });
}

} // namespace vl
