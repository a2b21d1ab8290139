#pragma once
// The rounding of averaged results in stored queries: the SQL side of
// FormatDecimalsHalfEven and RoundHalfEven (common/decimals.h).
#include "common/decimals.h"

namespace vl {

// Registers the deterministic SQL function RoundHalfEven(value, decimals)
// on the shared connection, so stored queries round as the program does.
// Null in gives Null out. Raises AppError when the connection refuses it.
void RegisterRoundHalfEvenFunction();

} // namespace vl
