#pragma once
// What the two score windows share: the grid of an agg's competitors, its
// page keys, and Print, which prints the agg's result list with the small
// group.
#include "platform/report/reportcontrol.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace vl {

class DbGrid;

class ScoreSheet;

// A score window shows at once what another window stored of its agg: when
// a Matches row of the agg is told stored (common/scorestored.h) by any
// writer but the window's own sheet, the sheet reads the row again
// (ScoreSheet::rereadRow) and shown runs with the row's place and key. What
// the window shows then follows one rule: every box and cell shows the
// stored row, but a control that holds what the scorer changed there and
// has not stored (a typed box, a ticked box, an open cell with his text,
// a committed cell of the sheet) stays as it stands, to be stored when he
// moves on. A failure goes to HandleError under unit and "ShowStoredRow".
void followStoredScoreRows(QWidget* window, ScoreSheet& sheet, const char* unit,
                           std::function<void(int row, const QString& gShooterKey)> shown);

// The grid's columns: competitor number, shooter name, agg value, the
// disqualified mark when asked for, the warm-up and the matches. The number,
// name and agg stand in the fixed left part, the groups in the scrolling
// right part.
void addScoreColumns(DbGrid* grid, bool withDQ);

// Widens the name column (in the fixed part of leftColumns columns) to the
// names it shows, as far as the grid has room beside the fixed part's other
// columns and one group column.
void fitScoreNames(DbGrid* grid, int leftColumns);

// The columns of the window's grid give back what they have beyond what
// their captions and cells need; then, where they still do not fit, the
// window, open with the grid in it, grows to show every column the grid
// shows (the fixed part and all of the scrolling part) as far as the main
// window's client area (without one, the screen) has room. The scrolling
// part scrolls only past that. The window never ends narrower than it was.
void widenToScoreColumns(QWidget* window, DbGrid* grid);

// After an import replaced the shoot gShootKey: a score window on an agg of
// that shoot lets go of its rows (release) and shows the agg again (reload),
// or closes when the imported shoot has no such agg (the import names it
// closed); a window on another shoot's agg, or on none, stays as it is.
void followReplacedShoot(QWidget* window, const QString& gAggKey, const QString& gShootKey,
                         const std::function<void()>& release, const std::function<void()>& reload);

// Page Up and Page Down: the grid moves a page; a move past either end stops
// at the first or the last row.
void pageScoreGrid(DbGrid* grid, bool up);

// Prints (or previews) the agg's result list, in rank or competitor-number
// order, with the agg's small group; title is the report window's caption.
// When the result cannot be prepared (the failure has been told) nothing is
// printed or previewed: an empty or partial sheet is never shown as the
// agg's result. True when the print control ran.
bool printAggResults(report::ReportControl& crpt, const QString& aggKey, int matchCount, bool byCompNo, bool preview,
                     const QString& title, const char* unit);

} // namespace vl
