// The editors of the reference data and the shoot, and the About box.
#include "setup/ui/frmshoot.h"
#include "shell/ui/entries.h"

namespace vl {

void fillSetupEntries(Entries& e)
{
    e.frmShoot_ShowForm = [](const QString& gShootKey) { frmShoot::ShowForm(gShootKey); };
    // frmOrg_ShowForm, frmRange_ShowForm, SearchShooter, frmAbout_Show
}

} // namespace vl
