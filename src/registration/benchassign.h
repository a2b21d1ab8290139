#pragma once
// Squadding a shoot without the window (frmAssign2's work): the grid of the
// shoot's shooters, the single-member flag-sharing groups, the checks of an
// automatic assignment, the random draw over the pool of free competitor
// numbers, and the manual reassignment of a number.
//
// An automatic assignment is checked in full before anything is cleared or
// written, and is then written in one transaction: it seats every shooter
// it has to seat or changes nothing. Keys enter SQL as bound values.
#include <QList>
#include <QString>
#include <QStringList>

namespace vl {

class Recordset;

// The one source of uniform numbers of the draw.
class UniformSource {
public:
    virtual ~UniformSource() = default;
    // A uniform real r with 0 <= r < 1.
    virtual double next() = 0;
};

// The program's source: every draw seeds a fresh generator from the system
// clock (nanoseconds, mixed with a count of the draws so that two draws in
// one clock tick still differ).
class ClockSeededSource : public UniformSource {
public:
    double next() override;

private:
    unsigned long long m_draws = 0;
};

// A position in a pool of count entries: the whole part of r x count, kept
// below count; -1 for an empty pool.
int DrawPoolPosition(UniformSource& source, int count);

// The first agg of the shoot (the one the window's grid reads); empty when
// the shoot has none.
QString FirstAggKey(const QString& gShootKey);

// The grid's columns that it may be sorted by.
bool IsAssignGridSortField(const QString& sortField);
// " ORDER BY ..." for the sort field: the shooter name by last name,
// nickname, first name and suffix; an unknown field sorts by the number.
// gridCaption (when given) becomes "Competitor Number Assignment Sorted by "
// and the sort field.
QString AssignGridOrderBy(const QString& sortField, QString* gridCaption = nullptr);
// The shooters of the agg: gAggKey, CompetitorNumber, FlagRotation,
// ShooterName ("LN|FS"), LastName, NickName, FirstName, Suffix,
// gShooterKey; its one "?" is the agg key.
QString AssignGridQuery(const QString& sortField);
void OpenAssignGrid(Recordset& grid, const QString& gAggKey, const QString& sortField);

// The groups of the shoot that hold one shooter only, by group: one line
// each, the group padded to 8 characters, a tab, last name, blank, first
// name. Empty when there is none.
QStringList SingleMemberGroupLines(const QString& gShootKey);
// The "Flag Rotation Problem" question for those lines.
QString FlagRotationProblemPrompt(const QStringList& lines);

// What an automatic assignment works with: the bench range and relay count
// shown in the window, B (the bench count shown) and the two options.
struct AutoAssignOptions {
    int firstBench = 0;
    int lastBench = 0;
    int relays = 0;
    int benches = 0;
    bool reassignAll = false;
    bool useFlagSharing = false;
};

enum class AssignRefusal {
    None,
    TooManyRelays,            // more than 9 relays: a number holds one relay digit
    InvalidBenchRange,        // first bench below 1, last above 99 or below the first
    InvalidOptionCombination, // flag sharing while numbers exist, "Reassign All" off
    TooManyGroups,            // more flag-sharing groups than benches
    GroupTooLarge,            // a group with more members than relays
    TooFewSeats,              // more shooters to number than free numbers
};

// The outcome of the checks, with what the refusal's message names.
struct AssignCheck {
    AssignRefusal refusal = AssignRefusal::None;
    int firstBench = 0;
    int lastBench = 0;
    int relays = 0;
    int groups = 0;           // flag-sharing groups in the shoot
    int benchesAvailable = 0; // the smaller of B and the benches of the range
    int group = 0;            // the group that is too large
    int groupSize = 0;
    int shooters = 0; // shooters to be numbered
    int seats = 0;    // free numbers for them

    QString title() const;
    QString message() const;
};

// Reads what the assignment would use and checks it. Writes nothing.
AssignCheck CheckAutoAssign(const QString& gShootKey, const AutoAssignOptions& options);

// The automatic assignment: the checks, then the draw (flag-sharing groups
// first when asked, each group on one bench on successive relays, no bench
// shared by two groups; then every shooter with a row at 0 singly over the
// numbers no row holds), then, in one transaction, "Reassign All"'s
// clearing and every drawn number on all the shooter's rows of the shoot.
// Answers the check: on a refusal nothing was changed. A database failure
// raises AppError and leaves everything as it was.
AssignCheck AutoAssign(const QString& gShootKey, const AutoAssignOptions& options, UniformSource& source);

// Takes the number from the holder and gives it to the shooter, on all
// their rows of the shoot, in one transaction.
void ReassignCompNo(const QString& gShootKey, const QString& holderKey, const QString& gShooterKey,
                    int competitorNumber);

} // namespace vl
