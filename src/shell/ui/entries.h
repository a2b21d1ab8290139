#pragma once
// The command table of this process, filled by every subsystem on first use.
#include "common/commandtable.h"

#include <QString>

namespace vl {

// The table of this process, filled on first use.
Entries& entries();

// The text of the box shown for a slot that is empty.
QString notAvailableText();

} // namespace vl
