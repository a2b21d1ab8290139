// The editors of the reference data and the shoot.
#include "setup/ui/setupentries.h"

#include "setup/ui/orgwindow.h"
#include "setup/ui/rangewindow.h"
#include "setup/ui/shooterwindow.h"
#include "setup/ui/shootwindow.h"

namespace vl {

void fillSetupEntries(Entries& e)
{
    e.frmShoot_ShowForm = showFormOf<frmShoot>();
    e.frmOrg_ShowForm = showFormOf<frmOrg>();
    e.frmRange_ShowForm = showFormOf<frmRange>();
    e.SearchShooter = [] { SearchShooter(); };
}

} // namespace vl
