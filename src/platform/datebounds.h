#pragma once
// The dates a date picker offers: every date picker of the program offers
// these and no others. They are the dates a date column holds (years 1 to
// 9999), so a date read from the database or a file stands in a box as it
// was stored and is saved back unchanged.
#include <QDate>

namespace vl {

inline QDate FirstBoxDate() { return QDate(1, 1, 1); }
inline QDate LastBoxDate() { return QDate(9999, 12, 31); }

} // namespace vl
