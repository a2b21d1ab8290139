#pragma once
// The rule of every text column, stated once for the boxes that take text
// and for the readers of files: text holds any character but NUL, and long
// text (a range's directions and disclaimer) holds at most kLongTextLength
// characters.
//
// Length is counted in characters everywhere (boxes, the database's column
// sizes, the files): a character beyond the first plane, two 16-bit units in
// a QString, is one character, as the database's length() counts it.
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace vl::rules {

inline constexpr int kLongTextLength = 65535;

// The characters of a text: its 16-bit units less the second half of every
// surrogate pair.
qsizetype CharacterCount(QStringView text);
// The first n characters of a text, never half a pair.
QString LeftCharacters(const QString& text, qsizetype n);

// The fault in words that follow the column's or box's name ("holds a
// control character (code 0)"); empty text when the text passes. The
// first form takes UTF-8.
QString TextFault(QByteArrayView utf8, bool longText);
QString TextFault(const QString& text, bool longText);

} // namespace vl::rules
