#pragma once
// Registration and squadding.: fills this subsystem's slots of the command table.
#include "common/commandtable.h"

namespace vl {

void fillRegistrationEntries(Entries& e);

} // namespace vl
