// Scoring and results.
#include "scoring/ui/scoringentries.h"

#include "scoring/shooterpoints.h"
#include "scoring/ui/equipmentlistwindow.h"
#include "scoring/ui/reportwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"

namespace vl {

void fillScoringEntries(Entries& e)
{
    e.frmScoring_ShowForm = [](const QString& gAggKey) { frmScoring::ShowForm(gAggKey); };
    e.frmScoring2_ShowForm = [](const QString& gAggKey) { frmScoring2::ShowForm(gAggKey); };
    e.frmReport_ShowForm = [](const QString& gShootKey) { frmReport::ShowForm(gShootKey); };
    e.frmEquipmentList_ShowForm = [](const QString& gShootKey) { frmEquipmentList::ShowForm(gShootKey); };
    e.GenerateShooterPoints = &GenerateShooterPoints;
}

} // namespace vl
