#pragma once
// Data exchange and maintenance.: fills this subsystem's slots of the command table.
#include "common/commandtable.h"

namespace vl {

void fillExchangeEntries(Entries& e);

} // namespace vl
