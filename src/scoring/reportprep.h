#pragma once
// The report chooser's work: which report a Report row is, the queries of
// its option lists, and the preparation of the work tables that the
// competitor listings, the mailing labels and the flag-sharing sign-up list
// read. Each preparation empties its table and refills it in one
// transaction; a failure is reported under "frmReport" and the procedure's
// name, nothing of that run stays, and the answer is false: the caller then
// prints nothing, as the table holds an earlier report's rows.
#include <QString>
#include <QStringList>

namespace vl {

// What the chooser does for a report, told by its upper-cased description.
enum class ReportKind {
    Other, // no options, nothing prepared
    ComboAggByRank,
    ComboAggByName,
    ComboAggByCompNo,
    CompetitorListByNumber,
    CompetitorListByName,
    MailingLabels,
    FlagSharingSignup,
    TeamReport,
};
ReportKind ReportKindOf(const QString& description);

// The list queries of the chooser (bound values: the shoot key where named).
QString ReportListQuery();           // gReportKey, Description by description
QString ReportComboAggListQuery();   // gComboAggKey, Name of the shoot, in table order
QString ReportAggListQuery();        // gAggKey, Abbrev of the shoot's aggs, in table order
QString ReportTeamTypeListQuery();   // gTeamTypeKey, TeamTypeName by name

// The sign-up line of an open slot: a dot, 41 blanks and a dot.
QString SignupLine();

// True when the combination agg has at least one member agg; false after an
// error (reported as ComboAggHasAggs).
bool ComboAggHasAggs(const QString& gComboAggKey);
// The Report row's template file name; empty text when there is none or
// after an error (reported as GetReportFileName).
QString GetReportFileName(const QString& gReportKey);

// CompetitorListReport: the agg's competitors neither disqualified nor
// excluded, by agg description and competitor number.
bool PrepCompetitorListByNumberReport(const QString& gAggKey);
// CompetitorListReport: every competitor of the shoot once per competitor
// number he carries, by last, first and middle name; AggDate is the shoot's
// start date.
bool PrepCompetitorListByNameReport(const QString& gShootKey);
// MailingLabels: one label per distinct name and address of the shoot's
// registered shooters; the print's sort fields order them.
bool PrepMailingList(const QString& gShootKey);
// FlagSharingTemp (made on first use): one row per flag-sharing group 1 to
// the shoot's bench count and per higher group that has members, slots 1 to
// 8 holding the members' names, sign-up lines up to the relay count and
// "N/A" beyond it.
bool PrepFlagSharingSignupList(const QString& gShootKey, int relayCount);

// ComboAggByNameQuery (made on first use, remade each time): the rows of
// ComboAggReport with the shooter's last, first and nick name, which the
// combination agg report by name sorts on. Reported as
// CreateComboAggByNameQuery.
void CreateComboAggByNameQuery();

} // namespace vl
