#pragma once
// The columns of a shooter's per-agg rows, as both registration views show
// them: date and description locked, competitor number, Exclude and DQ as
// check boxes, editable.
namespace vl {

class DbGrid;

void SetUpAggDetailsGrid(DbGrid* grid);

} // namespace vl
