/*
 * Counts nested wait-cursor requests and calls the installed hook whenever the cursor must show or
 * hide.
 */
#include "platform/hourglass.h"

namespace vl {

int glHourglassCount = 0;

namespace {
HourglassHook g_hook;
}

void HourglassOn()
{
    ++glHourglassCount;
    if (g_hook)
        g_hook(true);
}

void HourglassOff()
{
    --glHourglassCount;
    if (glHourglassCount <= 0) {
        // Clamps to 0, so an extra HourglassOff cannot leave the count negative.
        glHourglassCount = 0;
        if (g_hook)
            g_hook(false);
    }
}

HourglassHook setHourglassHook(HourglassHook hook)
{
    HourglassHook previous = std::move(g_hook);
    g_hook = std::move(hook);
    return previous;
}

} // namespace vl
