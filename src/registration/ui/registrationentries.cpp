// Registration and squadding.
#include "registration/ui/registrationentries.h"

#include "registration/ui/benchassignwindow.h"
#include "registration/ui/cashoptionwindow.h"
#include "registration/ui/flagsharingwindow.h"
#include "registration/ui/registrationwindow.h"
#include "registration/ui/targetlabelswindow.h"
#include "registration/ui/teamswindow.h"

namespace vl {

// Points each registration window's slot in the command table at the ShowForm that showFormOf
// makes for that window class, one slot per window.
void fillRegistrationEntries(Entries& e)
{
    e.frmRegistration_ShowForm = showFormOf<frmRegistration>();
    e.frmCashOption_ShowForm = showFormOf<frmCashOption>();
    e.frmFlagSharing_ShowForm = showFormOf<frmFlagSharing>();
    e.frmAssign2_ShowForm = showFormOf<frmAssign2>();
    e.frmTargetLabels_ShowForm = showFormOf<frmTargetLabels>();
    e.frmTeams_ShowForm = showFormOf<frmTeams>();
}

} // namespace vl
