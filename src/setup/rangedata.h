#pragma once
// The work of the range window without the window.
//
// A range that a shoot names is not deleted ("Delete Not Allowed"): the
// database keeps no relation between them. A delete the database refuses is
// answered with the same plain warning instead of a database error.
#include "platform/recordset.h"

#include <QString>

namespace vl::rangedata {

// With a key: the one range row. Without: the whole Range table, to which a
// new range is added.
void OpenRange(Recordset& range, const QString& rangeKey);
// The key of the current range; empty text when there is no row.
QString CurrentRangeKey(const Recordset& range);

// A bench count as typed: the leading digits read as a number (blanks
// before them skipped); empty text or no digits read as 0.
long long BenchCountOf(const QString& text);
// Characters the bench box must allow: every value the column can hold.
int BenchesMaxLength();

// Deletes the current range. False, after a warning, while a shoot names it
// or when the database refuses.
bool DeleteRange(Recordset& range);

} // namespace vl::rangedata
