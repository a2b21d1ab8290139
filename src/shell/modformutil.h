#pragma once
// Path-name validation and decimal number entry.
#include <QString>

namespace vl {

// True when the name can name a file or folder here and in an exchange with
// Windows peers: not empty, not ".", "/" separates the parts (empty parts
// are allowed), every part at most 255 bytes, and no part holds NUL or one
// of \ : * ? < > | " and tab.
bool IsValidPathName(const QString& name);

// True when the text is one safe file-name component, for names that arrive
// in data (shoot and aggregate names of an imported file) and later name a
// file: not empty or blank, not "." or "..", at most 255 bytes, no control
// characters and none of the characters the shoot-name key filter drops
// (which include both separators).
bool IsSafeFileNameComponent(const QString& name);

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
// The same for a double, rounded from its shortest decimal text (so 2.0625
// gives "2.063" and 0.2345 gives "0.235", where binary rounding differs).
QString FormatDecimals(double value, int decimals, bool leadingZero = true);
// The double rounded half away from zero at `decimals` decimals, in decimal.
double RoundDecimal(double value, int decimals);

} // namespace vl
