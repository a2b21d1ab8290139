#include "registration/ui/aggdetailsgrid.h"

#include "platform/ui/dbgrid.h"

namespace vl {

void SetUpAggDetailsGrid(DbGrid* grid)
{
    grid->addColumn(QStringLiteral("AggDate"), QStringLiteral("Date"));
    grid->addColumn(QStringLiteral("Description"), QStringLiteral("Description"));
    grid->addColumn(QStringLiteral("CompetitorNumber"), QStringLiteral("Comp No"));
    grid->addColumn(QStringLiteral("Exclude"), QStringLiteral("Exclude"));
    grid->addColumn(QStringLiteral("DQ"), QStringLiteral("DQ"));
    grid->setNumberFormat(0, QStringLiteral("MM/DD/YYYY"));
    grid->setColumnLocked(0, true);
    grid->setColumnLocked(1, true);
    grid->setCheckBox(3, true);
    grid->setCheckBox(4, true);
    grid->setColumnWidth(1, 2200);
    grid->setRecordSelectors(0, false);
    grid->setAllowUpdate(true);
}

} // namespace vl
