// The editors of the reference data and the shoot, and the About box.
#include "shell/ui/entries.h"

namespace vl {

void fillSetupEntries(Entries& e)
{
    // frmShoot_ShowForm, frmOrg_ShowForm, frmRange_ShowForm, SearchShooter, frmAbout_Show
    (void)e;
}

} // namespace vl
