#pragma once
// The program's version stamp in the database's DbVersion table.
#include <QString>

namespace vl {

QString GetDbVersion();
QString GetAppVersion();
bool DbVersionTableExists();
bool CreateDbVersionTable();
// Replaces the stamp in one transaction: a failed insert keeps the old row.
bool SaveDbVersion();

} // namespace vl
