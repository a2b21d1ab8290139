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

#include <limits>
#include <optional>

namespace vl {
enum class DataType : int; // platform/recordset.h
}

namespace vl::rules {

inline constexpr int kLongTextLength = 65535;

// A text column whose defined size is at least this holds long text: a box
// bound to it has no typing limit of its own.
inline constexpr int kLongColumnSize = 32767;

// A record key as text: "{8-4-4-4-12}", braces and dashes counted.
inline constexpr int kKeyLength = 38;

// The whole numbers a column of a whole-number type holds.
struct WholeRange {
    qint64 lo = 0;
    qint64 hi = 0;
    constexpr bool holds(qint64 n) const { return n >= lo && n <= hi; }
};
inline constexpr WholeRange kByteRange{0, 255};                  // 8 bits, unsigned
inline constexpr WholeRange kSignedByteRange{-128, 127};         // 8 bits
inline constexpr WholeRange kShortRange{-32768, 32767};          // 16 bits
inline constexpr WholeRange kLongRange{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
inline constexpr WholeRange kBigRange{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};

// The range of a whole-number type of a recordset field; none for a type
// that holds no whole numbers.
std::optional<WholeRange> WholeRangeOf(DataType type);

// The digits of the largest number of the range: what a box that takes
// digits only needs to hold it.
constexpr int WholeDigits(const WholeRange& range)
{
    int n = 1;
    for (qint64 v = range.hi; v >= 10; v /= 10)
        ++n;
    return n;
}

// The characters of a text: its 16-bit units less the second half of every
// surrogate pair.
qsizetype CharacterCount(QStringView text);
// The first n characters of a text, never half a pair.
QString LeftCharacters(const QString& text, qsizetype n);
// A name as a message box quotes it: the name itself where it has at most
// width characters (the width of the column that holds it), else its first
// width characters followed by "...".
QString QuotedName(const QString& name, qsizetype width);

// The fault in words that follow the column's or box's name ("holds a
// control character (code 0)"); empty text when the text passes. The
// first form takes UTF-8.
QString TextFault(QByteArrayView utf8, bool longText);
QString TextFault(const QString& text, bool longText);

} // namespace vl::rules
