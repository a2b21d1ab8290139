#include "shell/dbupdate.h"

#include "shell/modvorlane.h"

namespace vl {

bool DoDatabaseUpdates()
{
    // Step 1: the version table.
    if (!DbVersionTableExists())
        CreateDbVersionTable();
    // Step 9: the version stamp.
    SaveDbVersion();
    return true;
}

} // namespace vl
