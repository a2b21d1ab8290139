#pragma once
// The exchange windows that stand on their own beside the main window
// (FTP transfer, purge, settings).
class QWidget;

namespace vl {

// Shows the window and brings it in front, with the focus.
void bringForward(QWidget* window);

} // namespace vl
