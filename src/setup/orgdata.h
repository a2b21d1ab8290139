#pragma once
// The work of the organisation window without the window: the organisation
// and region recordsets, writing one region, and the deletes.
//
// An organisation or region that memberships or shoots still name is not
// deleted: the user is told so ("Delete Not Allowed"). The database keeps no
// relation from those rows (an imported shoot may name an organisation the
// file did not carry), so the check is made here. An organisation's unused
// regions go with it. A delete the database refuses is answered with the
// same plain warning instead of a database error.
#include "platform/recordset.h"

#include <QString>

namespace vl::orgdata {

// Opens the organisation row with this key (no row for an empty key).
void OpenOrg(Recordset& org, const QString& orgKey);
// The key of the current organisation; empty text when there is no row.
QString CurrentOrgKey(const Recordset& org);

// Opens every region of the organisation (every column of Region).
void OpenRegions(Recordset& regions, const QString& orgKey);

struct RegionText {
    QString code;
    QString name;
    QString description;
};
// The current region's three texts (Null as empty text).
RegionText ReadRegion(const Recordset& regions);
// The current region's key; empty text when there is no current row.
QString CurrentRegionKey(const Recordset& regions);
// Moves to the region with this key. False (and the position kept) when the
// recordset does not hold it.
bool FindRegion(Recordset& regions, const QString& regionKey);

// Writes one region. New (adding true): a new row of the organisation.
// Otherwise the region with loadedKey, wherever the recordset's cursor
// stands. Empty boxes are written as empty text. The written row is current
// afterwards; the answer is its key. A failed write raises and leaves no
// pending edit behind.
QString SaveRegion(Recordset& regions, bool adding, const QString& loadedKey, const QString& orgKey,
                   const RegionText& text);

// Deletes the current region and makes the first remaining one current.
// Answers false, after a warning, while a membership or a shoot names the
// region or when the database refuses the delete.
bool DeleteRegion(Recordset& regions);
// Deletes the current organisation (its regions go with it). False, after a
// warning, while a membership or a shoot names it or one of its regions, or
// when the database refuses.
bool DeleteOrg(Recordset& org);

// True for the database's refusal of a change by a constraint.
bool IsRefused(const AppError& e);
// Deletes the current row of rs; a refusal shows a warning naming what
// (e.g. "organization Kelvo") and answers false. Other failures raise.
bool DeleteCurrentRow(Recordset& rs, const QString& what);

// True when a membership or a shoot names the organisation, or one of its
// regions; the region alone; the range.
bool OrgInUse(const QString& orgKey);
bool RegionInUse(const QString& regionKey);
bool RangeInUse(const QString& rangeKey);
// Deletes the current row of rs unless inUse: then the same warning as a
// refusal, and false.
bool DeleteUnlessInUse(Recordset& rs, bool inUse, const QString& what);

} // namespace vl::orgdata
