#pragma once
// The pointer side of the wait cursor: installs the hook HourglassOn and
// HourglassOff call, showing the wait cursor over the whole application.
namespace vl::ui {

void InstallHourglassCursor();

} // namespace vl::ui
