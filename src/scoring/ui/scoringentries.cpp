// Scoring and results.
#include "scoring/ui/scoringentries.h"

#include "scoring/shooterpoints.h"
#include "scoring/ui/equipmentlistwindow.h"
#include "scoring/ui/reportwindow.h"
#include "scoring/ui/scoringgridwindow.h"
#include "scoring/ui/scoringwindow.h"

namespace vl {

// Each slot of the command table gets the show entry of one scoring window class, or the points
// generator, so the table's callers open these windows without including their headers.
void fillScoringEntries(Entries& e)
{
    e.frmScoring_ShowForm = showFormOf<frmScoring>();
    e.frmScoring2_ShowForm = showFormOf<frmScoring2>();
    e.frmReport_ShowForm = showFormOf<frmReport>();
    e.frmEquipmentList_ShowForm = showFormOf<frmEquipmentList>();
    e.GenerateShooterPoints = &GenerateShooterPoints;
}

} // namespace vl
