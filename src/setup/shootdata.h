#pragma once
// The work of the shoot editor that does not need a window: the validation
// rules of a shoot and of an agg, every read and write of the editor (the
// shoot row, aggs with their score rows, combination aggs and their members)
// and the lists its boxes choose from.
//
// Writers trap nothing: a failure raises AppError and the caller's trap
// reports it. Every multi-row change runs in one transaction.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace vl {

class Recordset;

// The number at the start of a text, as the bench and count boxes are read:
// leading blanks skipped, an optional sign, digits with an optional point.
// 0 when the text does not start with a number.
double LeadingNumber(const QString& text);

// The fields a refused rule sends the user back to.
enum class ShootField { ShootName, Range, Org, Units, FirstBench, AggType, AggDate, MatchCount };

// A refused rule: the warning's title and prompt, and the field whose box gets
// the focus.
struct RuleFailure {
    QString title;
    QString prompt;
    ShootField focus;
};

// What the tab "Shoot" holds. An empty key means nothing chosen; units is the
// position of the units entry (0 English, 1 Metric, -1 none).
struct ShootFields {
    QString shootName;
    QString rangeKey;
    QString orgKey;
    QString regionKey;
    int units = 0;
    QDate startDate;
    QDate endDate;
    QString benches;
    QString firstBench;
    QString lastBench;
};

// The first rule the shoot breaks, in the editor's order; nothing when it may
// be saved. The name is tested as given (the editor trims it first). A
// missing region sends the user to the organisation. No rule concerns the
// dates: a shoot may end before it starts.
std::optional<RuleFailure> ShootRuleFailure(const ShootFields& shoot);

// Writes the shoot: a new row when gShootKey is empty (the database makes the
// key), else the row with that key. Bench texts are stored as their leading
// whole numbers. Answers the row's key. A key no row has raises
// NoCurrentRecord and writes nothing.
QString SaveShoot(const QString& gShootKey, const ShootFields& shoot);
// The stored shoot, or nothing when no row has the key.
std::optional<ShootFields> ReadShoot(const QString& gShootKey);
// Deletes the shoot row; its aggs with their score rows and its combination
// aggs go by the database's cascades. An unknown key deletes nothing.
void DeleteShoot(const QString& gShootKey);

// What the tab "Aggs" holds for one agg.
struct AggFields {
    QString aggTypeKey; // empty: no agg type chosen
    QDate aggDate;
    QString matchCount; // the count box's text
    bool warmup = false;
};

// The first agg rule that fails, with the shoot's start and end date as
// bounds (both inclusive). The score rows hold Match1 to Match8, so a count
// outside 1 to 8 is refused (rules::IsMatchCount, which the readers of files
// keep too). A count other than 5 or 8 passes here and needs
// the user's confirmation (MatchCountNeedsConfirmation).
std::optional<RuleFailure> AggRuleFailure(const AggFields& agg, const QDate& shootStart, const QDate& shootEnd);
bool MatchCountNeedsConfirmation(const QString& matchCount);
QString MatchCountQuestion(const QString& matchCount);

// Opens the rows of the agg grid on a closed recordset, updatable: the
// shoot's aggs with their agg types (gAggKey, gShootKey, gAggTypeKey,
// AggDate, Description, Distance, Shots, MatchCount, Warmup), ordered by
// date. No rows for an empty key.
void OpenShootAggs(Recordset& rs, const QString& gShootKey);

// The agg on the current row of a recordset OpenShootAggs opened.
struct AggRow {
    QString aggKey;
    QString description; // the agg type's
    AggFields agg;
};
AggRow AggFromRow(const Recordset& rs);

// Adds an agg to the shoot and, in the same transaction, one Matches row for
// every shooter registered in the shoot (a failure leaves neither). Answers
// the new agg's key.
QString InsertAgg(const QString& gShootKey, const AggFields& agg);
// Rewrites the agg with this key.
void UpdateAgg(const QString& gAggKey, const QString& gShootKey, const AggFields& agg);
// Deletes the agg row; its score rows go by the database's cascade.
void DeleteAgg(const QString& gAggKey);
// Inserts for the agg one Matches row per shooter registered in the shoot's
// other aggs, carrying his FlagRotation; every other column takes its default.
void CreateAggMatchesRecords(const QString& gShootKey, const QString& gAggKey);

// One line of a keyed list: the text shown (empty for a Null) and the record
// key behind it.
struct KeyedRow {
    QString text;
    QString key;
    bool operator==(const KeyedRow&) const = default;
};

// What the boxes of the tab "Shoot" and the agg type box choose from, each
// ordered by its text: ranges (RangeName), organisations (OrgName), the
// regions of one organisation (RegionName) and agg types (Description).
QList<KeyedRow> RangeChoices();
QList<KeyedRow> OrgChoices();
QList<KeyedRow> RegionChoices(const QString& gOrgKey);
QList<KeyedRow> AggTypeChoices();

// The shoot's combination aggs (Name, gComboAggKey).
QList<KeyedRow> ComboAggsOfShoot(const QString& gShootKey);
// The member aggs of a combination agg (AggType.Description, gAggKey).
QList<KeyedRow> ComboAggMembers(const QString& gShootKey, const QString& gComboAggKey);
// The shoot's aggs that are not members of the combination agg.
QList<KeyedRow> AvailableComboAggComponents(const QString& gShootKey, const QString& gComboAggKey);
// True when the shoot has at least one combination agg.
bool ShootHasComboAggs(const QString& gShootKey);

// Answers the new combination agg's key.
QString CreateComboAgg(const QString& gShootKey, const QString& name);
void RenameComboAgg(const QString& gComboAggKey, const QString& name);
// Deletes the combination agg row; its member and equipment rows go by the
// database's cascade, the aggs stay.
void DeleteComboAgg(const QString& gComboAggKey);
void AddComboAggMember(const QString& gComboAggKey, const QString& gAggKey);
void RemoveComboAggMember(const QString& gComboAggKey, const QString& gAggKey);

} // namespace vl
