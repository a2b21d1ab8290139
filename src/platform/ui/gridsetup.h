#pragma once
// The common look of the program's read-only list grids, and column widths
// in proportion to the declared sizes of their fields.
#include <QString>

class QWidget;

namespace vl {

class DbGrid;
class Recordset;

// Read-only, whole current row highlighted, no record selectors, the last
// column reaching the right edge, no column selection by header click.
void SetGridDefaults(DbGrid* grid);

// Shares the grid's width less 285 twips among its visible columns in
// proportion to each column's natural width: the window's text width of
// capital X letters two more than the larger of the field's defined size
// (12 for a date) and the caption's length.
void SetProportionalColumnWidths(QWidget* form, DbGrid* grid, const Recordset& rs);

// The width in twips of `text` in the widget's font.
double TextWidthTwips(const QWidget* form, const QString& text);

} // namespace vl
