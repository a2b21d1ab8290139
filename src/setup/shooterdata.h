#pragma once
// A shooter's record and his memberships, as the shooter editor and the
// shooter pop-up read and write them.
//
// One shooter is one joined row of Shooter and ShooterAddress (one to one on
// gShooterKey). Apart from the key, no column name occurs in both tables, so
// every other column is named by its bare name. These procedures trap
// nothing: a failure raises AppError and changes nothing in the database
// (every multi-row change is one transaction).
#include "platform/recordset.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace vl::shooterdata {

// The columns of the joined row other than the two keys: every column of
// Shooter, then every column of ShooterAddress, in table order, each with its
// table (baseTable), type and defined size.
const QList<FieldInfo>& ShooterFields();
// The column of that name (case-blind), or nullptr.
const FieldInfo* FindShooterField(const QString& name);
// Forgets the columns read (after the database was reopened or replaced).
void ResetShooterFields();

struct ShooterRow {
    QString key;             // Shooter.gShooterKey
    bool hasAddress = false; // a ShooterAddress row exists
    QVariantMap values;      // column name as the table spells it -> value (invalid = Null)

    QVariant value(const QString& column) const; // case-blind; Null when missing
    // The value as text: empty for Null, numbers without decimals.
    QString text(const QString& column) const;
};

// The shooter's joined row; nothing when no Shooter row has the key.
// A shooter without an address row is answered all the same.
std::optional<ShooterRow> LoadShooter(const QString& gShooterKey);

// Box texts by column name (case-blind). Empty text is stored as Null;
// other text is converted to the column's type, and a text the column cannot
// take is refused (type mismatch, overflow, too long). Names that are no
// column of the two tables are passed over.
using BoxTexts = QList<QPair<QString, QString>>;

// Stores a new shooter: makes his key and inserts his Shooter and
// ShooterAddress rows with the texts, in one transaction. Answers the key.
// A refused text or a failed insert leaves no row behind.
QString InsertShooter(const BoxTexts& texts);
// Writes the texts into the shooter's two rows in one transaction; an
// address row that is missing is added. Raises NoCurrentRecord when no
// Shooter row has the key.
void UpdateShooter(const QString& gShooterKey, const BoxTexts& texts);
// Deletes the shooter's ShooterAddress and Shooter rows in one transaction;
// the database's cascading deletes remove the rows that refer to him.
// Answers the number of Shooter rows deleted (0 or 1).
int DeleteShooter(const QString& gShooterKey);

// The shooter search for the record picker: every shooter that has an
// address row, all columns of both tables, ordered by last, first and middle
// name and city; no bound values. Its key column is ShooterSearchKey().
QString ShooterSearchSql();
QString ShooterSearchKey();

// The stored full name: first name, nickname, middle name, last name and
// suffix joined by single blanks ("FNMLS").
QString BuildFullName(const QString& first, const QString& middle, const QString& last, const QString& suffix,
                      const QString& nick);

// The text a box shows for a stored value: empty for Null, whole numbers
// without decimals, text unchanged.
QString ValueText(const QVariant& value);

// ---- Memberships (Shooter_Org) ----

// The query behind the memberships grid; one bound value, the shooter's key.
QString MembershipsSql();
// The organisations the shooter is not yet a member of (all columns of Org),
// a query for the record picker with one bound value, the shooter's key.
// Raises when the key is not a well-formed record key.
QString OrgsNotMemberSql(const QString& gShooterKey);

struct Membership {
    QString regionKey; // empty = Null
    QString idNo;      // empty = Null
    QString memberType;
    QDate expirationDate; // invalid = Null
};

bool MembershipExists(const QString& gShooterKey, const QString& gOrgKey);
// Inserts the shooter's membership row with only its two keys.
void AddMembership(const QString& gShooterKey, const QString& gOrgKey);
// The first membership row of the shooter in the organisation.
std::optional<Membership> LoadMembership(const QString& gShooterKey, const QString& gOrgKey);
// Writes region, id number, member type and expiration date into the
// membership row(s) of the shooter in the organisation; raises
// NoCurrentRecord when there is none.
void SaveMembership(const QString& gShooterKey, const QString& gOrgKey, const Membership& m);
// Deletes every membership row of the shooter in the organisation; answers
// the number deleted.
int RemoveMembership(const QString& gShooterKey, const QString& gOrgKey);
// The region key of the shooter's first membership row in the organisation,
// or empty text.
QString ShooterRegionKey(const QString& gShooterKey, const QString& gOrgKey);
// The regions of an organisation for the region list: gRegionKey and
// Description, ordered by Description; one bound value, the org key.
QString OrgRegionsSql();

// The dialog's form of a stored date: "MM/dd/yyyy"; empty for Null.
QString ExpirationText(const QDate& date);

} // namespace vl::shooterdata
