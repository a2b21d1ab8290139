#pragma once
// Scoring and results.: fills this subsystem's slots of the command table.
#include "common/commandtable.h"

namespace vl {

void fillScoringEntries(Entries& e);

} // namespace vl
