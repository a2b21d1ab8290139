#pragma once
// The score rows of one agg as the two score windows work on them: the
// agg's details, the rows that are not excluded, the typed-entry rule of the
// grid, the store of one row, the search for the next group to enter, the
// relay jumps and the choice of the rank template.
//
// Both score windows may be open on the same agg at once, each with its own
// copy of the rows. So a store never writes a whole row back: it writes only
// the groups (and the disqualified mark) that the window changed since it
// read or last stored the row, and then the agg value computed from the row
// as it now stands in the database, both windows' groups together.
//
// Procedures here raise AppError and trap nothing; a window traps with its
// own unit and procedure names.
#include "platform/apperror.h"
#include "platform/recordset.h"
#include "scoring/aggvalue.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace vl {

// Match0 (the warm-up) to Match8.
constexpr int kScoreColumns = kMaxMatches + 1;
// The column that holds a match's group: "Match0" (the warm-up) to "Match8".
QString ScoreGroupColumn(int match);

// The agg a score window works on, read once when it opens.
struct ScoringAgg {
    QString shootName;
    QString description; // AggType.Description
    int matchCount = 0;
    bool warmUp = false;
    int distance = 0;
    int firstMatch() const { return warmUp ? 0 : 1; }
    AggScale scale() const { return {matchCount, distance}; }
    // "Scoring <shoot> - <agg type>"
    QString caption() const;
};

// Opens the agg row (read-only) and reads it; raises "No current record"
// (3021) when the agg or its shoot or type is missing.
ScoringAgg OpenScoringAgg(Recordset& aggRow, const QString& gAggKey);

// The score rows of an agg: competitor number, the display name ShooterName
// ("Last, Nick-or-First Suffix"), the name parts, Match0..Match8, Agg, DQ,
// gAggKey and gShooterKey, for the rows that are not excluded, in
// competitor-number order (unnumbered competitors first). One parameter: the
// agg key.
QString ScoringQuery();
// Opens the score rows into a writable copy of the window's own (changes to
// it are stored only through StoreScoreRow).
void OpenScoreRows(Recordset& rows, const QString& gAggKey);

// One row's groups and mark as a window holds them.
struct ScoreValues {
    std::array<QVariant, kScoreColumns> groups; // Null (invalid) or a number
    bool dq = false;
    MatchGroups counted() const; // Match1..Match8
};
// The current row of the score rows.
ScoreValues ReadScoreValues(const Recordset& rows);

// The columns one store writes: a group given a value (which may be Null),
// and the mark when set.
struct ScoreEdit {
    std::array<std::optional<QVariant>, kScoreColumns> groups;
    std::optional<bool> dq;
    bool isEmpty() const;
};
// The groups and mark that differ between the two, compared as stored
// (groups in whole micro-units).
ScoreEdit ChangedColumns(const ScoreValues& loaded, const ScoreValues& now);

// A group as a store writes it: Null for Null or blank text, else the
// number, which must be a possible group. Raises "Type mismatch" (13) for
// text that is not a number and kImpossibleGroup for a group no target shows.
QVariant GroupForStore(const QVariant& group);

// An agg value already computed from a row's groups (Match1 to Match8), so
// that a store of the row need not compute it again.
struct KnownAgg {
    MatchGroups groups;
    double value = 0.0;
};

// Stores one row in one transaction: the edit's columns and Agg, the agg
// value of the row's groups as they stand after that write (the known value
// when the row then holds exactly its groups). Nothing is written for an
// empty edit. Answers the agg value written (nullopt when nothing was
// written). A group must be Null or a number ("Type mismatch", 13) that could
// have been shot (IsPossibleGroup, else kImpossibleGroup); a refused group
// writes nothing. The row must exist (else "No current record", 3021). When
// the agg value cannot be computed (a distance of 0 with a group shot:
// "Division by zero", 11) the groups are kept and the error raised after
// the commit. A row written is told (TellScoreRowStored, common/scorestored.h)
// once the commit is done, also when its agg value failed.
// The error StoreScoreRow raises after it stored the groups.
constexpr int kAggValueFailed = 11; // "Division by zero"
// The error of a group no target shows: nothing is written.
constexpr int kImpossibleGroup = err::InvalidProcedureCall;
// The database did not take the write (a read-only file, a lock held by
// another program, a full disk): nothing of the row was stored. The
// description says why, in words (db::writeFailureReason).
constexpr int kNotStored = 3027;
std::optional<double> StoreScoreRow(const QString& gAggKey, const QString& gShooterKey, const AggScale& scale,
                                    const ScoreEdit& edit, const KnownAgg* known = nullptr);

// Agg = the agg value of the row's stored groups; answers it and tells the
// row stored. Same errors as StoreScoreRow.
// (Each raises kNotStored when the database fails to read or write the row.)
double RecomputeStoredAgg(const QString& gAggKey, const QString& gShooterKey, const AggScale& scale);

// The grid's rule for a typed group: three implied decimals (see
// FormatImpliedDecimals: "187" -> 0.187, "1.5" -> 1.5, ".25" -> 0.25).
// Nothing for a text that is not a number (empty text included) or not a
// possible group (IsPossibleGroup): the entry is refused and the cell keeps
// its value.
std::optional<double> TypedGroup(const QString& text);
// The one-competitor window's rule for a box: empty text (after trimming) is
// no group; otherwise the number as typed, no implied decimals ("250" ->
// 250, ".25" -> 0.25). ok is false for a text that is not a number or not a
// possible group.
QVariant BoxGroup(const QString& text, bool* ok);
// A group as a box shows it: empty for Null, else "0.000".
QString BoxText(const QVariant& group);

// The one message of a store the database did not take (kNotStored): whose
// groups were not stored and why (the error's description), titled
// NotStoredTitle().
QString NotStoredText(const QStringList& shooterNames, const QString& reason);
QString NotStoredTitle();

// What the opening search of the one-competitor window looks at.
struct SlotRow {
    int competitorNumber = 0;
    std::array<QVariant, kScoreColumns> groups;
    bool dq = false;
};
struct ScoreSlot {
    int row = 0;   // index into the rows
    int match = 0; // 0 = warm-up, 1..8
};
// The next group to enter: match by match from firstMatch to matchCount, and
// within a match row by row in the given order, the first row that is not
// disqualified whose group is empty or 0. Nothing when every such group is
// shot.
std::optional<ScoreSlot> FindNextSlot(const std::vector<SlotRow>& rows, int firstMatch, int matchCount);
// Reads the slot rows of all the score rows, the current row kept.
std::vector<SlotRow> ReadSlotRows(Recordset& rows);

// Relays. A competitor number is the relay digit followed by the bench as
// two digits: relay t holds t*100 .. t*100+99. r is the relay the window
// shows, relayCount the agg's relay count.
int RelayUpTarget(int r, int relayCount);   // r+1, or 1 after the last relay
int RelayDownTarget(int r, int relayCount); // r-1, or the last relay before 1 (and from 0)
// The row to make current for a jump to relay t (numbers in competitor
// order): up, the first competitor of relay t; down, its last. A relay
// without a competitor in the rows is passed over for the next one in the
// same direction, round the relays; -1 when no relay 1..relayCount has one.
int RelayUpRow(const std::vector<int>& numbers, int t, int relayCount);
int RelayDownRow(const std::vector<int>& numbers, int t, int relayCount);
// The relay as the window shows it: the first character of the number.
QString RelayText(int competitorNumber);

// The rank template of an agg result: "5MatchRank.rpt" and
// "8MatchRank.rpt", or "5MatchRankByCompNo.rpt" and "8MatchRankByCompNo.rpt"
// in competitor-number order; empty text for any other match count.
QString RankTemplateFile(int matchCount, bool byCompetitorNumber);
// Formula 0 of the rank templates: "SmallGroup = '<text>'", apostrophes
// doubled.
QString SmallGroupFormula(const QString& smallGroupText);

} // namespace vl
