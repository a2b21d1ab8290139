#pragma once
// Record keys: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUuid>

namespace vl {

// A new record key: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case, the
// GUID's 16 bytes in their memory order (the first three groups are the
// byte-reversed groups of the usual text form). Empty when no GUID could be
// made. Never assume where a version digit stands in a key.
QString NewGuidKey();
// NewGuidKey for a new row: raises (Unexpected) when no key could be made.
QString NewRecordKey();
// The key text of 16 bytes in memory order; empty unless there are 16.
QString GuidKeyFromBytes(const QByteArray& memoryOrder);
// A GUID's bytes in memory order: the first three fields little-endian.
QByteArray GuidMemoryBytes(const QUuid& uuid);
// Whether the text has the form of a record key: "{", 8-4-4-4-12 hexadecimal
// digits joined by hyphens, "}". Digits in either case count.
bool IsRecordKey(QByteArrayView text);
bool IsRecordKey(const QString& text);

} // namespace vl
