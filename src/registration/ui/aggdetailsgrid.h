#pragma once
// The columns of a shooter's per-agg rows, as both registration views show
// them: date and description locked, competitor number, Exclude and DQ as
// check boxes, editable.
namespace vl {

class DbGrid;

// Sets up the columns. The cursor never stands on Date or Description: Left
// stops at Comp No, Home goes there, and a click on them makes that agg's
// Comp No current.
void SetUpAggDetailsGrid(DbGrid* grid);

// After the grid is bound: its current cell is one that takes the cursor.
void PlaceAggDetailsCursor(DbGrid* grid);

} // namespace vl
