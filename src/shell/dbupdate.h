#pragma once
// The schema upgrade chain, run at every start before the version check.

namespace vl {

// Tries every step in order; answers true once all were tried.
bool DoDatabaseUpdates();

} // namespace vl
