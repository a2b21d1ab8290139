#pragma once
// Shared recordset procedures: the empty test, the nullability test, record
// keys and the pieces of search conditions. The keyed-list loaders are in
// shell/ui/keyedlists.h.
#include "platform/recordset.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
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

// A new record key: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case, the
// GUID's 16 bytes in their memory order (the first three groups are the
// byte-reversed groups of the usual text form). Empty when no GUID could be
// made. Never assume where a version digit stands in a key.
QString NewGuidKey();
// The key text of 16 bytes in memory order; empty unless there are 16.
QString GuidKeyFromBytes(const QByteArray& memoryOrder);
// A GUID's bytes in memory order: the first three fields little-endian.
QByteArray GuidMemoryBytes(const QUuid& uuid);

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

} // namespace vl
