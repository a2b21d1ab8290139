// Registration and squadding.
#include "registration/ui/registrationentries.h"

namespace vl {

void fillRegistrationEntries(Entries& e)
{
    // frmRegistration_ShowForm, frmFlagSharing_ShowForm, frmAssign2_ShowForm,
    // frmCashOption_ShowForm, frmTeams_ShowForm, frmTargetLabels_ShowForm
    (void)e;
}

} // namespace vl
