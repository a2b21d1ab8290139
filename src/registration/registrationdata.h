#pragma once
// The work of shoot registration without the window: the registration list
// and the agg details of one shooter, registering (one Matches row per agg
// holding only the two keys) and removing a shooter, and his flag-sharing
// group over the shoot.
//
// Keys always enter SQL as bound values. Procedures trap nothing: a failure
// raises AppError and the caller's trap reports it. Every multi-row change
// runs in one transaction.
#include <QList>
#include <QString>

namespace vl {

class Recordset;

// Opens the Shoot row with the key (keyset); false when there is none.
bool OpenShootRow(Recordset& shoot, const QString& gShootKey);

// " ORDER BY ..." for the sort field: the shooter name sorts by last name,
// nickname, first name and suffix; any other known column by itself; an
// unknown one as the shooter name. gridCaption (when given) becomes
// "Shooter Registration Sorted by " and the sort caption.
QString RegGridOrderBy(const QString& sortField, const QString& sortCaption, QString* gridCaption = nullptr);
// The registration list: one row per shooter and flag-sharing group value
// with gShooterKey, FlagRotation, ShooterName and the shooter's name parts,
// KelvoId and SSId; its one "?" is the shoot key.
QString RegGridQuery(const QString& sortField);
// Opens the registration list of the shoot (static, read-only).
void OpenRegistrationList(Recordset& list, const QString& gShootKey, const QString& sortField);

// The list as OpenRegistrationList opened it with the sort field follows a
// change without being read again (only the rows held in memory change):
// AddToRegistrationList reads the shooter's rows alone and puts each in where
// the sort places it (after the rows that sort with it), the list then on the
// last one; DropFromRegistrationList takes his rows out. Each answers the
// 0-based places of the rows, in turn, each as the list stood at that step.
QList<int> AddToRegistrationList(Recordset& list, const QString& gShootKey, const QString& gShooterKey,
                                 const QString& sortField);
QList<int> DropFromRegistrationList(Recordset& list, const QString& gShooterKey);

// The agg details of one shooter: AggDate, Description, CompetitorNumber,
// Exclude, DQ, gShootKey, gShooterKey, gAggKey by agg date and description;
// "?" are the shoot key and the shooter key.
QString MatchesQuery();
// Opens them updatable. Only Matches columns are written back; each row
// written is told (TellScoreRowStored), so that a score window open on the
// agg shows its mark as stored. The recordset must stay where it is while
// open.
void OpenAggDetails(Recordset& details, const QString& gShootKey, const QString& gShooterKey);

// The AggDate and Description of each agg of the shoot (static, read-only):
// what the agg details of any of its shooters show.
void OpenShootAggLines(Recordset& aggs, const QString& gShootKey);

// True when the shooter has a Matches row in any agg of the shoot.
bool ShooterIsRegistered(const QString& gShootKey, const QString& gShooterKey);
// Inserts one Matches row with only the two keys for every agg of the shoot
// that has none for him yet, in one transaction. Answers the rows added.
int CreateMatchesRecords(const QString& gShootKey, const QString& gShooterKey);
// Registers the shooter: false (nothing written) when he already has a row
// in an agg of the shoot, else his rows are added in one transaction.
bool RegisterShooter(const QString& gShootKey, const QString& gShooterKey);
// Deletes his Matches rows of the shoot's aggs (scored rows too) in one
// transaction, and nothing else: cash option and team rows stay. Answers the
// rows deleted.
int RemoveShooterRegistration(const QString& gShootKey, const QString& gShooterKey);

// The FlagRotation of one of his rows in the shoot; 0 when he has none.
int GetFlagRotation(const QString& gShootKey, const QString& gShooterKey);
// Writes the group on all his rows of the shoot.
void SetFlagRotation(const QString& gShootKey, const QString& gShooterKey, int group);

// The shooters the Add Shooter picker offers: every shooter with an address
// row, registered or not, by last and first name.
QString ShooterPickerQuery();

} // namespace vl
