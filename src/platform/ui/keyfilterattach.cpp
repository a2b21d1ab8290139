#include "platform/ui/keyfilterattach.h"

#include "platform/ui/textboxfilter.h"

namespace vl::ui {

TextBoxFilter* AttachKeyFilter(QLineEdit* edit, KeyFilterFunction filter)
{
    TextBoxFilter* box = TextBoxFilter::of(edit);
    if (!box)
        return nullptr;
    box->setCharFilter([filter = std::move(filter)](QChar c) {
        const int code = filter(c.unicode());
        // Backspace never reaches a character filter: an answer of 8 drops.
        return code > 0 && code != 8 && code < 0x10000 ? QChar(char16_t(code)) : QChar();
    });
    return box;
}

} // namespace vl::ui
