#pragma once
// The one reading of a typed date, for every date box, grid cell and filter
// box of the program, so that a date means the same thing wherever it is
// typed.
#include <QDate>
#include <QString>

namespace vl {

// Reads a date as a user types it: month, day and year with one or two digit
// month and day and a two or four digit year, parted by "/" or "-"
// ("3/5/2024", "03-05-24"), or the ISO form "2024-03-05"; blanks around the
// text are ignored. A two-digit year is read as the Windows desktop reads it:
// 00 to 29 are 2000 to 2029, 30 to 99 are 1930 to 1999 ("1/1/25" is January
// 1, 2025). Invalid when the text is no date (also a year of one or three
// digits, which is taken for a typing slip).
QDate ReadDate(const QString& text);

// The first year of the hundred that two-digit years stand for (1930).
inline constexpr int kTwoDigitYearStart = 1930;

} // namespace vl
