// The editors of the reference data and the shoot.
#include "setup/ui/setupentries.h"

#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"

namespace vl {

void fillSetupEntries(Entries& e)
{
    e.frmShoot_ShowForm = [](const QString& gShootKey) { frmShoot::ShowForm(gShootKey); };
    e.frmOrg_ShowForm = [](const QString& gOrgKey) { frmOrg::ShowForm(gOrgKey); };
    e.frmRange_ShowForm = [](const QString& gRangeKey) { frmRange::ShowForm(gRangeKey); };
    e.SearchShooter = [] { SearchShooter(); };
}

} // namespace vl
