// Scoring and results.
#include "scoring/ui/scoringentries.h"

#include "scoring/shooterpoints.h"

namespace vl {

void fillScoringEntries(Entries& e)
{
    // frmScoring_ShowForm, frmScoring2_ShowForm, frmReport_ShowForm,
    // frmEquipmentList_ShowForm
    e.GenerateShooterPoints = &GenerateShooterPoints;
}

} // namespace vl
