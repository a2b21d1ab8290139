#pragma once
// Window measures and placement. Window measures are given in
// twips; the screen has 15 twips to a pixel.
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;

namespace vl {

constexpr int TwipsPerPixel = 15;
constexpr int twips(int t) { return t / TwipsPerPixel; }
constexpr int toTwips(int px) { return px * TwipsPerPixel; }

// The main window (frmMain), for placing everything else.
void setMainWindow(QWidget* w);
QWidget* mainWindow();

// Left and top become half the difference between screen and window size,
// or 0 where the window is larger.
void CenterForm(QWidget* w);
// Modal prompts and pickers: 75 twips right of and 2025 twips below the main
// window's top-left corner.
void PlaceAsPrompt(QWidget* w);
// A position given in twips relative to the screen.
void PlaceAtTwips(QWidget* w, int leftTwips, int topTwips);

// Opens the window as a child of the main window, at the top left of its
// client area, keeping the size the window was given (its preferred size
// otherwise), and shows it. A new frame is made with flags (the area's
// default frame when none are given); a frame made earlier keeps its own.
// Answers the child's frame, or null when there is no main window with a
// client area (the window is then shown on its own).
QMdiSubWindow* ShowChild(QWidget* w, Qt::WindowFlags flags = {});
// The frame of the editor windows: title and close box, no minimise or
// maximise box. Given when the frame is made: flags set on a frame already
// shown leave the other frames' title bars showing the old buttons.
inline constexpr Qt::WindowFlags kFixedChildFrame = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// The client area of the main window (null when there is none).
QMdiArea* clientArea();

} // namespace vl
