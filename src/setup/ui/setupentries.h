#pragma once
// The editors of the reference data and the shoot.: fills this subsystem's slots of the command table.
#include "common/commandtable.h"

namespace vl {

void fillSetupEntries(Entries& e);

} // namespace vl
