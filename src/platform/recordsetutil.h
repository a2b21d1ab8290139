#pragma once
// Shared recordset procedures: the empty test, the nullability test, the
// pieces of search conditions and the query over a whole table.
#include "platform/recordset.h"

#include <QString>
#include <QVariantList>

namespace vl {

// True when the recordset has no rows (at start and at end), and true when
// that cannot be read (closed). Never reports.
bool IsRecordsetEmpty(const Recordset& rs);
// True when the field's attributes carry the nullable bit (32).
bool bADODBFieldIsNullable(const FieldInfo& field);
// The same for a recordset's field by name; a missing field is reported
// (modAdoUtil, bADODBFieldIsNullable) and answers false.
bool bADODBFieldIsNullable(const Recordset& rs, const QString& fieldName);

// One comparison of a search condition: the column, a blank, the operator,
// a blank and "?"; the value, converted to the column's type, is appended
// to params for binding. The column is looked up in the recordset's fields
// (only its type is used); the operator must be one of = <> < > <= >=
// LIKE. A value that is not a number, truth value or date for such a column
// is refused. On an error (reported under modAdoUtil, sBuildCompare) the
// answer is the text up to the operator and its blank, and nothing is
// appended.
QString sBuildCompare(const Recordset& rs, const QString& column, const QString& op, const QString& value,
                      QVariantList& params);
// Every apostrophe doubled.
QString sReplaceSingleQuote(const QString& text);

// The query over every row of the table, ordered by the order-by list (e.g.
// "StartDate DESC") unless that is blank. Both come from program code, never
// from what the user typed.
QString WholeTableQuery(const QString& tableName, const QString& orderBy = {});

} // namespace vl
