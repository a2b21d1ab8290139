#pragma once
// Decimal number entry and rounding, done in decimal from the text.
#include <QString>

namespace vl {

// The typed number with exactly `decimals` decimals, the last `decimals`
// digits taken as decimals when no point was typed ("25" -> ".025",
// "1234" -> "1.234", "2.5" -> "2.500"); no leading zero before the point;
// rounded half away from zero in decimal. Empty text when not a number.
QString FormatImpliedDecimals(const QString& text, int decimals);

// Decimal rounding from the text of a number, half away from zero, with
// exactly `decimals` decimals ("0.2345", 3 -> "0.235"). Without a leading
// zero a whole part of 0 is left out (".235"). Empty text when the text is
// not a plain decimal number (sign, digits, at most one point).
QString FormatDecimals(const QString& numberText, int decimals, bool leadingZero = true);
// The same for a double, rounded from its 15-significant-digit decimal form
// as the platform's "0.000" formats do (so 0.0625 gives "0.063", 2.0625
// "2.063" and 0.2345 "0.235", where binary rounding gives less). This is the
// one display rounding of group sizes and agg values: grids, text boxes, CSV
// files and report formulas.
QString FormatDecimals(double value, int decimals, bool leadingZero = true);
// The double rounded half away from zero at `decimals` decimals, in decimal.
double RoundDecimal(double value, int decimals);

// Rounding of results that are averages of agg values (grand aggs, team
// aggs): a half goes to the even digit, decided on the 15-digit decimal form
// as above, never on the binary value. So 1.03125 gives "1.0312" and 1.09375
// "1.0938" at four decimals. With a leading zero; empty text for a value
// that is not finite.
QString FormatDecimalsHalfEven(double value, int decimals);
// The double rounded half to even at `decimals` decimals, in decimal.
double RoundHalfEven(double value, int decimals);

} // namespace vl
