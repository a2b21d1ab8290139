#pragma once
// Fixed-width text.
#include <QString>

namespace vl {

// The first width characters, or the text filled with blanks to the width.
QString PadRight(const QString& text, int width);

} // namespace vl
