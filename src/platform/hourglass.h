#pragma once
// The nesting wait cursor: the cursor shows while the count is above 0.
#include <functional>

namespace vl {

// The wait-cursor nesting count; never below 0.
extern int glHourglassCount;
void HourglassOn();
void HourglassOff(); // never takes the count below 0

// The windows install the hook that changes the pointer: it is called with
// true on every HourglassOn and with false when the count falls to 0.
using HourglassHook = std::function<void(bool busy)>;
HourglassHook setHourglassHook(HourglassHook hook);

// Keeps the wait cursor for the life of the scope (every way out).
class HourglassScope {
public:
    HourglassScope() { HourglassOn(); }
    ~HourglassScope() { HourglassOff(); }
    HourglassScope(const HourglassScope&) = delete;
    HourglassScope& operator=(const HourglassScope&) = delete;
};

} // namespace vl
