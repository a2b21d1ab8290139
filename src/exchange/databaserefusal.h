#pragma once
// How the exchange and maintenance operations word a change the database
// refused: the import's closing box, the purge and the results export say
// it alike (the settings dialog only asks whether the database is one that
// cannot take a change now).
#include "platform/apperror.h"

#include <QString>

namespace vl::exchange {

// The words for a database that cannot take a change now, with the engine's
// own words in brackets: another program writing to it (a lock), a full
// disk, a database that cannot be written (the file, its folder or the
// write-ahead log files beside it read-only). Empty for any other error. For
// errors of the engine only: the program's own error numbers mean other
// things.
QString DatabaseUnavailableText(const ErrorInfo& engineError);

// The cause of a failed change as a sentence: DatabaseUnavailableText, else
// the error's own text with a closing full stop.
QString DatabaseRefusalText(const ErrorInfo& engineError);

} // namespace vl::exchange
