#pragma once
// Why the database refused a step, in the plain words every closing box
// uses (the import, the results export): another program writing to it, a
// file that can only be read, a full disk.
#include "platform/apperror.h"

#include <QString>

namespace vl {

// "Another program is writing to the database (<engine's text>).", "The
// database can only be read (...).", "The disk is full (...)."; empty text
// for any other cause. For an error that came from the engine only: the
// program's own error numbers mean other things.
QString DatabaseRefusalText(const ErrorInfo& error);

} // namespace vl
