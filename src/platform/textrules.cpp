/*
 * Applies the text-column rules of textrules.h: maps whole-number field types to their ranges,
 * counts and cuts text by characters so that a surrogate pair counts once and is never split,
 * shortens names for messages, and checks text for NUL and the long-text limit.
 */
#include "platform/textrules.h"

#include "platform/recordset.h"

#include <QLocale>

namespace vl::rules {

std::optional<WholeRange> WholeRangeOf(DataType type)
{
    switch (type) {
    case DataType::TinyInt: return kSignedByteRange;
    case DataType::UnsignedTinyInt: return kByteRange;
    case DataType::SmallInt: return kShortRange;
    case DataType::Integer: return kLongRange;
    case DataType::BigInt: return kBigRange;
    default: break;
    }
    return std::nullopt;
}

qsizetype CharacterCount(QStringView text)
{
    qsizetype n = text.size();
    // Each high surrogate followed by a low one takes one off the unit count and skips its low
    // half; a lone surrogate counts as one. "a" plus one pair is 3 units, 2 characters.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && text.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    }
    return n;
}

QString LeftCharacters(const QString& text, qsizetype n)
{
    qsizetype i = 0;
    // i walks in units and kept in characters; an n beyond the text's length keeps the whole text.
    for (qsizetype kept = 0; i < text.size() && kept < n; ++kept)
        i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
    return text.left(i);
}

QString QuotedName(const QString& name, qsizetype width)
{
    return CharacterCount(name) <= width ? name : LeftCharacters(name, width) + QStringLiteral("...");
}

QString TextFault(QByteArrayView t, bool longText)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const uchar c = uchar(t.at(i));
        // Only UTF-8 continuation bytes (10xxxxxx) go uncounted, so a two-byte "é" counts once. A
        // NUL returns at once, before the length check.
        if ((c & 0xC0) != 0x80)
            ++characters;
        if (c == 0)
            return QStringLiteral("holds a control character (code 0)");
    }
    if (longText && characters > kLongTextLength)
        return QStringLiteral("is longer than %1 characters")
            .arg(QLocale(QLocale::English, QLocale::UnitedStates).toString(kLongTextLength));
    return QString();
}

QString TextFault(const QString& text, bool longText)
{
    return TextFault(QByteArrayView(text.toUtf8()), longText);
}

} // namespace vl::rules
