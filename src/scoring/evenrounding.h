#pragma once
// Rounding of results that are averages of agg values (grand aggs, team
// aggs): a half goes to the even digit, decided on the number's decimal
// form (15 significant digits, as the platform shows a double), never on
// its binary value. So 1.03125 gives 1.0312 and 1.09375 gives 1.0938 at
// four decimals.
#include <QString>

namespace vl {

// The value with exactly `decimals` decimals, rounded half to even, with a
// leading zero ("0.1234"). Empty text for a value that is not finite.
QString FormatDecimalsHalfEven(double value, int decimals);
// The value rounded half to even at `decimals` decimals.
double RoundHalfEven(double value, int decimals);

// Registers the deterministic SQL function RoundHalfEven(value, decimals)
// on the shared connection, so stored queries round as the program does.
// Null in gives Null out. Raises AppError when the connection refuses it.
void RegisterRoundHalfEvenFunction();

} // namespace vl
