#pragma once
// The two score tests: has an agg, or any agg of a shoot, been scored?
// Both read only. An error is reported (unit "modVorlane", with its box) and
// answers false.
#include <QString>

namespace vl {

// True when the sum of Matches.Agg over the agg's rows is greater than 0.
bool AggScored(const QString& gAggKey);
// True when at least one agg of the shoot is scored (every agg is tested).
bool ShootHasBeenScored(const QString& gShootKey);

} // namespace vl
