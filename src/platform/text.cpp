#include "platform/text.h"

namespace vl {

QString PadRight(const QString& text, int width)
{
    if (width <= 0)
        return {};
    if (text.size() > width)
        return text.left(width);
    return text.leftJustified(width, QLatin1Char(' '));
}

} // namespace vl
