#pragma once
// Agg values and the small group of an agg.
//
// The agg value is a shooter's result in one agg: the average of his counted
// groups scaled to a distance of 100, smaller is better. CalcAggValue is the
// one rule for it: both score windows store what it answers into
// Matches.Agg, and everything that ranks aggs reads that column.
//
// Counted groups are the non-empty groups of Match1 up to the agg's match
// count; the warm-up (Match0) never counts, nor does a group above the match
// count (a row can hold one when the count was lowered after scoring). A
// group of 0 that was typed counts: it adds 0 and counts as a match.
//
// The sum is taken in whole micro-units (each group rounded to 0.000001) and
// divided once, agg = S / (10^4 x distance x count), so equal results are
// the same double whatever the order of the groups: (0.1, 0.2, 0.3) and
// (0.3, 0.2, 0.1) tie exactly. Nothing counted gives 0; there is no rounding
// beyond the division. Display rounding is FormatDecimals (common/decimals.h).
// The score windows store only possible groups (IsPossibleGroup); a row that
// holds another one (written by another program) is summed in doubles, so
// no row can make the sum overflow.
//
// Procedures here raise AppError and trap nothing, except FindSmallGroup;
// a window traps with its own unit and procedure names.
#include <QString>
#include <QVariant>
#include <array>
#include <optional>

namespace vl {

constexpr int kMaxMatches = 8;

// Match1 to Match8 of one score row, as stored or as the boxes hold them. A
// null or invalid value, or text that is empty after trimming, is an empty
// group; other text must be a number (else "Type mismatch", 13).
using MatchGroups = std::array<QVariant, kMaxMatches>;

// What the agg value of an agg depends on, read once when a window opens.
struct AggScale {
    int matchCount = 0; // Agg.MatchCount (Null reads as 0)
    int distance = 0;   // AggType.Distance as a whole number (Null reads as 0)
};

// The scale of the agg; raises "No current record" (3021) when the agg or
// its type is missing.
AggScale GetAggScale(const QString& gAggKey);

// The largest group a target can show; a typed or stored group is a finite
// number from 0 up to this.
constexpr double kMaxGroup = 999.999;

// True when the group could have been shot: finite, 0 <= group <= kMaxGroup.
bool IsPossibleGroup(double group);

// A group in whole micro-units (0.187 -> 187000), rounded half away from zero.
// Defined for any double: NaN gives 0, and the count stops at +-9e18.
qint64 GroupMicroUnits(double group);

// The agg value of one row. Only groups 1..matchCount count (matchCount held
// to 0..8). Raises "Division by zero" (11) when a group counts and the
// distance is 0; no groups gives 0 whatever the distance. A group that is
// not possible makes the row's value the plain double average (s / (d /
// 100) / n); "Overflow" (6) when even that is not a finite number.
double CalcAggValue(const MatchGroups& groups, int matchCount, int distance);
double CalcAggValue(const MatchGroups& groups, const AggScale& scale);

// The agg's single smallest group and who shot it: among the rows that are
// not excluded (disqualified rows included) in order of agg value (by the
// rule above, then Matches.Agg, then competitor number), the first group of
// 1..matchCount that is greater than 0 and smaller than every group before
// it. A group of 999 or more never holds it; the warm-up never does.
//
// The score windows take the agg's scale from the agg they open (ScoreSheet,
// scoresheet.h) and store each row through StoreScoreRow (scorerows.h),
// which writes CalcAggValue of the row's groups into Matches.Agg; a window
// traps a failure under its own unit and procedure name ("CalcAgg",
// "SaveMatchesRecord"); for Print it hands FindSmallGroup's text to the
// template's SmallGroup formula.
struct SmallGroup {
    int competitorNumber = 0;
    QString shooterName; // display name "Last, Nick-or-First Suffix" (LN|FS), apostrophes as stored
    QVariant firstName, middleName, lastName, suffix, nickName; // for other name forms
    int match = 0; // 1..8
    double group = 0.0;
};
// Raises on a database failure; nothing when the agg has no small group.
std::optional<SmallGroup> FindAggSmallGroup(const QString& gAggKey, int matchCount);

// The small group as the rank templates show it: the competitor number,
// three blanks, the display name, three blanks and the group as "#0.000"
// ("207   Kestrel, Ace   0.187"); empty text when there is none. A failure
// is reported under `unit` and "FindSmallGroup" and answers empty text.
QString SmallGroupText(const SmallGroup& small);
QString FindSmallGroup(const QString& gAggKey, int matchCount, const QString& unit);

} // namespace vl
