#pragma once
// Windows placed by hand are measured in twips for a small dialog font; the
// fonts of this platform may need more room. Such a window grows as a whole,
// by one factor, until every caption fits its control: places, sizes and
// grid column widths all grow alike, so the arrangement stays as designed.
// A window never grows past the room it has (the screen's work area, or the
// main window's client area for a child window).
#include <QRect>
#include <QString>
#include <QStringList>

class QListView;
class QWidget;

namespace vl {
class DbGrid;
}

namespace vl::ui {

// A caption as it shows: an access-key marker takes no room, "&&" shows one
// "&".
QString PlainCaption(QString text);

// The factor the window's hand-placed captions need (1 when all fit).
double TextFitFactor(const QWidget* window);
// Grows the window and its hand-placed children by TextFitFactor, within the
// room it has (RoomFor when room is not given); answers the factor used.
// Growing again does nothing once everything fits.
double FitToText(QWidget* window, QSize room = QSize());
// The pixels a grid column needs to show its caption (bold, where the header
// highlights the current column) and the text of each of its rows whole.
int ColumnNeed(const DbGrid* grid, int col);
// Widens each shown column of the grid to what it needs. With allInView the
// grid is kept at least as wide as its shown columns together (with its
// frame and vertical scroll bar), so that a layout gives it the room to show
// them all.
void FitColumnsToCells(DbGrid* grid, bool allInView = false);
// Sets the column to what its caption, its rows and the texts need, the
// texts as plain cells of the column would show them (rows still to come);
// a column wider than that narrows.
void FitColumnToTexts(DbGrid* grid, int col, const QStringList& texts = {});
// Widens each shown column to what the one row's cell needs (a row just
// added), never narrowing one.
void FitColumnsToRow(DbGrid* grid, int row);

// The width a list needs to show its longest line whole, with its frame and,
// when its lines are more than it shows, its vertical scroll bar.
int ListWidthNeed(const QListView* list);

// Grows a window whose layout asks for more than it has (its contents
// changed after it was sized) to what the layout asks, within the room it
// has; the frame of a child window grows with it. Answers whether it grew.
bool FitToLayout(QWidget* window, QSize room = QSize());

// The width a window needs for its title to show whole in the title bar the
// window manager draws: the title in a bold font, and room for the bar's icon
// and buttons.
int TitleBarWidth(const QString& title);

// The size a window may take: the work area of its screen less the frame a
// top-level window gets (a fixed 30 by 8 pixels until it has been shown).
QSize RoomFor(const QWidget* window);

} // namespace vl::ui
