#pragma once
// The program's version stamp in the database's DbVersion table, laid out
// as the catalog describes it. The upgrade chain makes the table and writes
// the stamp; the stamp knows nothing of the chain.
#include <QString>

namespace vl {

QString GetDbVersion();
QString GetAppVersion();
bool DbVersionTableExists();
// Makes the empty table; false when that fails.
bool CreateDbVersionTable();
// Replaces the stamp in one transaction: a failed insert keeps the old row.
// A file whose one row holds the stamp already is not written.
bool SaveDbVersion();

} // namespace vl
