// Scoring and results.
#include "scoring/ui/scoringentries.h"

namespace vl {

void fillScoringEntries(Entries& e)
{
    // frmScoring_ShowForm, frmScoring2_ShowForm, frmReport_ShowForm,
    // frmEquipmentList_ShowForm, GenerateShooterPoints
    (void)e;
}

} // namespace vl
