#pragma once
// The dates a date picker offers: every date picker of the program offers
// these and no others. Data may hold other dates (a membership typed as a
// text, a file from elsewhere); they are stored as they come.
#include <QDate>

namespace vl {

inline QDate FirstBoxDate() { return QDate(1752, 9, 14); }
inline QDate LastBoxDate() { return QDate(9999, 12, 31); }

} // namespace vl
