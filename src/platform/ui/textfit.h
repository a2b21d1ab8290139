#pragma once
// Windows placed by hand are measured in twips for a small dialog font; the
// fonts of this platform may need more room. Such a window grows as a whole,
// by one factor, until every caption fits its control: places, sizes and
// grid column widths all grow alike, so the arrangement stays as designed.
// A window never grows past the room it has (the screen's work area, or the
// main window's client area for a child window).
#include <QRect>
#include <QString>

class QWidget;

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
// The size a window may take: the work area of its screen less the frame a
// top-level window gets (a fixed 30 by 8 pixels until it has been shown).
QSize RoomFor(const QWidget* window);

} // namespace vl::ui
