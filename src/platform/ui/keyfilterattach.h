#pragma once
// Key filters on line edits: the filter function sees every typed
// character and every character of pasted text; Enter, Escape and Tab pass
// through untouched, so a dialog's default button still answers Enter.
// The filter is the box's TextBoxFilter, so the box's typing limit and the
// key function act on the same keys and the same pasted text.
#include <functional>

class QLineEdit;

namespace vl {
class TextBoxFilter;
}

namespace vl::ui {

// Takes a character code and answers it, a replacement, or 0 to drop it.
using KeyFilterFunction = std::function<int(int keyCode)>;

// Puts the function on the box's filter (made when the box has none) and
// answers that filter.
TextBoxFilter* AttachKeyFilter(QLineEdit* edit, KeyFilterFunction filter);

} // namespace vl::ui
