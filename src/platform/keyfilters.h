#pragma once
// Key filters: take the character code of a typed key and answer it, a
// replacement, or 0 when the key is dropped. Backspace is 8.

namespace vl {

int DigitKeyFilter(int keyCode);    // "0"-"9" and Backspace
int DecimalKeyFilter(int keyCode);  // "0"-"9", "." and Backspace
int FileNameKeyFilter(int keyCode); // drops \ / ? % * : | " < > . , =
// "a"-"z" become "A"-"Z"; every other key code passes unchanged.
int UpperCaseKey(int keyCode);

} // namespace vl
