#pragma once
// Key filters, path splitting and the nesting wait cursor.
#include <QString>
#include <functional>

namespace vl {

// Key filters: take the character code of a typed key and answer it, a
// replacement, or 0 when the key is dropped. Backspace is 8.
int DigitKeyFilter(int keyCode);    // "0"-"9" and Backspace
int DecimalKeyFilter(int keyCode);  // "0"-"9", "." and Backspace
int FileNameKeyFilter(int keyCode); // drops \ / ? % * : | " < > . , =

// One part of a path: 1 the drive (always empty here: paths have no drive),
// 2 the folder with its trailing "/", 3 the file name up to its first ".",
// 4 the rest of the name from that "." on. Another part number shows
// "Invalid Return Type" and answers empty text.
QString SplitPath(const QString& path, int part);

// The wait-cursor nesting count; the wait cursor shows while it is above 0.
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
