// The editors of the reference data and the shoot, and the About box.
#include "setup/ui/frmorg.h"
#include "setup/ui/frmrange.h"
#include "setup/ui/frmshoot.h"
#include "setup/ui/frmshooter.h"
#include "shell/ui/entries.h"
#include "shell/ui/frmabout.h"

namespace vl {

void fillSetupEntries(Entries& e)
{
    e.frmShoot_ShowForm = [](const QString& gShootKey) { frmShoot::ShowForm(gShootKey); };
    e.frmOrg_ShowForm = [](const QString& gOrgKey) { frmOrg::ShowForm(gOrgKey); };
    e.frmRange_ShowForm = [](const QString& gRangeKey) { frmRange::ShowForm(gRangeKey); };
    e.SearchShooter = [] { SearchShooter(); };
    e.frmAbout_Show = [] { frmAbout::ShowModal(); };
}

} // namespace vl
