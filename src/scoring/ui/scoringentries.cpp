// Scoring and results.
#include "scoring/ui/scoringentries.h"

#include "scoring/shooterpoints.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"

namespace vl {

void fillScoringEntries(Entries& e)
{
    // Still empty here: frmReport_ShowForm, frmEquipmentList_ShowForm.
    e.frmScoring_ShowForm = [](const QString& gAggKey) { frmScoring::ShowForm(gAggKey); };
    e.frmScoring2_ShowForm = [](const QString& gAggKey) { frmScoring2::ShowForm(gAggKey); };
    e.GenerateShooterPoints = &GenerateShooterPoints;
}

} // namespace vl
