#pragma once
// The dates a date box takes: every date picker of the program offers these
// and no others, and a date that arrives in data must lie between them too.
#include <QDate>

namespace vl {

inline QDate FirstBoxDate() { return QDate(1752, 9, 14); }
inline QDate LastBoxDate() { return QDate(9999, 12, 31); }

} // namespace vl
