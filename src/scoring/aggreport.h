#pragma once
// Agg result preparation: the rank work table MatchRankReport and the
// cash-option best groups CashOptionSmallGroup of one agg, refilled right
// before an agg result is printed or exported.
//
// Ranking: smaller agg value first; rows of equal agg value are ordered by
// their sorted groups (best group first, then the second best, ...; a
// missing group comes after any group), marked "T1", "T2", ... in that
// order, and every row gets its own rank 1..N ("T2" before "T10"). A row
// whose value no other row shares has no mark. Equal means the same stored
// double: CalcAggValue (scoring/aggvalue.h) makes equal results identical.
//
// PrepAggReport runs in one transaction and reports its own failure (unit
// "modVorlane", its own name, with the error box); the caller goes on. It
// has the tie marks and ranks worked out by MarkAggTies and SetMatchRank on
// the rows in memory before they are written.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace vl {

// Refills both work tables for the agg: the rows of its shooters that are
// neither disqualified nor excluded, in order of agg value (CalcAggValue of
// the row's groups, which is also the Agg written), with tie marks
// (MarkAggTies), ranks (SetMatchRank) and "$" for the shoot's cash-option
// shooters; then for the warm-up (when the agg has one and every
// cash-option shooter has a warm-up group) the best cash-option warm-up
// group, and for each match 1..MatchCount the best cash-option groups, at
// most MatchCount per match, ranked 1, 2, ... Both tables are emptied
// first, also when the agg has no rows. After a failure nothing of this run
// stays and both tables are left empty, so a caller never prints another
// agg's rows under this name.
// A distance of 0 with any group shot fails ("Division by zero"). True when
// the tables hold the agg's result, false after a failure.
bool PrepAggReport(const QString& gAggKey);

// One row as the tie marking sees it.
struct AggRankEntry {
    std::optional<double> agg; // Null sorts first and ties with Null
    // Groups of Match1..Match8 in micro-units; empty, 0 and groups above the
    // match count are nothing.
    std::array<std::optional<qint64>, 8> groups{};
    int tie = 0;  // 0 = no mark, else the n of "Tn"
    int rank = 0; // 1..N
};

// Sorts the groups of every entry: the groups ascending, then the nothings.
void SortAggArray(std::vector<AggRankEntry>& entries);
// The tie marks of the rows of MatchRankReport, as PrepAggReport writes them:
// fills tie of every entry (0 where no other entry has its agg value), the
// entries of one agg value numbered 1, 2, ... by their sorted groups (the
// groups themselves stay in match order). Entries of equal agg value whose
// sorted groups are equal are numbered in their given order.
void MarkAggTies(std::vector<AggRankEntry>& entries);
// The ranks of the rows of MatchRankReport, as PrepAggReport writes them:
// fills rank 1..N of every entry in order of agg value, then tie (the n of
// "Tn", so "T2" before "T10"), then place. The entries keep their places.
void SetMatchRank(std::vector<AggRankEntry>& entries);

// Sorts values[0..endPosition] in place (endPosition -1: to the end),
// ascending or descending. A comparison with an empty value never swaps.
void BubbleSort(std::vector<QVariant>& values, int endPosition = -1, bool descending = false);

// "T" followed by n, or empty text for 0.
QString TieMark(int tie);
// The n of "Tn"; 0 for anything else.
int TieNumber(const QString& mark);

} // namespace vl
