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
    e.frmRegistration_ShowForm = [](const QString& gShootKey) { frmRegistration::ShowForm(gShootKey); };
    e.frmCashOption_ShowForm = [](const QString& gShootKey) { frmCashOption::ShowForm(gShootKey); };
    e.frmFlagSharing_ShowForm = [](const QString& gShootKey) { frmFlagSharing::ShowForm(gShootKey); };
    e.frmAssign2_ShowForm = [](const QString& gShootKey) { frmAssign2::ShowForm(gShootKey); };
    e.frmTargetLabels_ShowForm = [](const QString& gShootKey) { frmTargetLabels::ShowForm(gShootKey); };
    e.frmTeams_ShowForm = [](const QString& gShootKey) { frmTeams::ShowForm(gShootKey); };
}

} // namespace vl
