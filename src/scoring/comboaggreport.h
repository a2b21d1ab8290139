#pragma once
// Combination-agg result preparation: the report work table ComboAggReport,
// one row per shooter of one combination agg, refilled right before a
// combination-agg report, equipment list or results file is written.
//
// A row holds the shooter's agg value in each member agg (pair i is the
// i-th member agg in order of its agg type's abbreviation; 999.9999 where he
// has no score row), his grand agg (the average of his positive agg values,
// rounded half to even at four decimals, see scoring/evenrounding.h; 0 when
// he has none), a tie mark, a rank and the shoot's header texts.
//
// Ranking: smaller grand agg first; equal grand aggs are ordered by the
// averages of the shooters' best, second-best, ... eighth-best groups over
// the member aggs (MatchAvg1..8, single precision), marked "T1", "T2", ...,
// and every row gets its own rank 1..N ("T2" before "T10").
//
// Who leaves the list: a shooter disqualified or excluded in any member agg,
// and one with an agg value of 0 in a member agg that somebody has scored.
#include <QString>
#include <QVariant>
#include <array>
#include <vector>

namespace vl {

// Refills ComboAggReport for the combination agg; answers true when the
// table holds the combination agg's result. Answers false after one of its
// warnings ("Nothing To Report" when no member agg is scored, "No Records
// Found" when no shooter has a score row) with the table empty, and after a
// failure, which is reported (unit "modVorlane") and leaves the table empty:
// the run is one transaction, so no half-built result is ever printed.
// failed, when given, tells the failure from the two warnings.
bool PrepComboAggReport(const QString& gShootKey, const QString& gComboAggKey, const QString& comboAggName,
                        bool* failed = nullptr);

// Writes MatchAvg1..8 and Tie on the rows of ComboAggReport whose GrandAgg
// another row shares (and clears them on the others); PrepComboAggReport
// calls it once the rows are in. One transaction: a failure is thrown to
// the caller (PrepComboAggReport reports it) and has changed nothing.
void MarkComboAggTies();

// The tie-break groups of one score row: Match1..Match8 as stored. The
// groups before the first of positions 2..8 that is empty or 0 are sorted
// ascending (all eight when there is none); an empty first group stays put.
void SortComboAggGroups(std::vector<QVariant>& groups);

// MatchAvg1..8 of a shooter from his score rows (each Match1..Match8,
// already sorted): per position the single-precision average of the groups
// that are present and above 0; 0 where there are none.
std::array<float, 8> ComboAggMatchAverages(const std::vector<std::vector<QVariant>>& rows);

} // namespace vl
