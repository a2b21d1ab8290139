// Data exchange and maintenance.
#include "exchange/ui/exchangeentries.h"

namespace vl {

void fillExchangeEntries(Entries& e)
{
    // frmExport_ShowForm, frmEmailArchiveResults_ShowForm, frmPurgeShootData_Show,
    // frmSettings_Show, bImportShoot, bExportShooterData, bImportShooterData
    (void)e;
}

} // namespace vl
