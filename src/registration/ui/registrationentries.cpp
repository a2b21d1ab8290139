// Registration and squadding.
#include "registration/ui/registrationentries.h"

#include "registration/ui/benchassignwindow.h"
#include "registration/ui/cashoptionwindow.h"
#include "registration/ui/flagsharingwindow.h"
#include "registration/ui/registrationwindow.h"
#include "registration/ui/targetlabelswindow.h"
#include "registration/ui/teamswindow.h"

namespace vl {

void fillRegistrationEntries(Entries& e)
{
    e.frmRegistration_ShowForm = &frmRegistration::ShowForm;
    e.frmCashOption_ShowForm = &frmCashOption::ShowForm;
    e.frmFlagSharing_ShowForm = &frmFlagSharing::ShowForm;
    e.frmAssign2_ShowForm = &frmAssign2::ShowForm;
    e.frmTargetLabels_ShowForm = &frmTargetLabels::ShowForm;
    e.frmTeams_ShowForm = &frmTeams::ShowForm;
}

} // namespace vl
