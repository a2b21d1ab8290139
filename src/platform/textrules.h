#pragma once
// The rule of every text column, stated once for the boxes that take text
// and for the readers of files: text of one line holds no control
// character; long text (a range's directions and disclaimer) may hold TAB,
// CR and LF besides and holds at most kLongTextLength characters.
#include <QByteArrayView>
#include <QString>

namespace vl::rules {

inline constexpr int kLongTextLength = 65535;

// The fault in words that follow the column's or box's name ("holds a
// control character (code 0)"); empty text when the text passes. The
// first form takes UTF-8.
QString TextFault(QByteArrayView utf8, bool longText);
QString TextFault(const QString& text, bool longText);

} // namespace vl::rules
