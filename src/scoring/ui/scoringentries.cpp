// Scoring and results.
#include "scoring/ui/scoringentries.h"

#include "scoring/ui/equipmentlistwindow.h"
#include "scoring/ui/reportwindow.h"

namespace vl {

void fillScoringEntries(Entries& e)
{
    // Still empty here: frmScoring_ShowForm, frmScoring2_ShowForm,
    // GenerateShooterPoints.
    e.frmReport_ShowForm = [](const QString& gShootKey) { frmReport::ShowForm(gShootKey); };
    e.frmEquipmentList_ShowForm = [](const QString& gShootKey) { frmEquipmentList::ShowForm(gShootKey); };
}

} // namespace vl
