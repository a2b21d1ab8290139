#include "platform/text.h"

#include <algorithm>
#include <optional>

namespace vl {

QString PadRight(const QString& text, int width)
{
    if (width <= 0)
        return {};
    if (text.size() > width)
        return text.left(width);
    return text.leftJustified(width, QLatin1Char(' '));
}

namespace {

char16_t foldAscii(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c;
}

// The order of two names straight from their code units (UTF-16 or UTF-8)
// as long as they differ only in plain ASCII. The key of an ASCII character
// is its lower case; nothing before or after it changes that, nor does it
// change the key of what stands before it (accents come apart and go only
// within the characters between two such). So where the units are the same
// the keys are, and the first ASCII characters that differ in lower case
// decide, else the length, else the characters themselves. Answers nothing
// when the names differ first in a character outside ASCII or one ends
// where the other goes on outside ASCII: the full comparison decides.
template <typename Unit>
std::optional<int> asciiNameOrder(const Unit* a, qsizetype lengthA, const Unit* b, qsizetype lengthB)
{
    const qsizetype common = std::min(lengthA, lengthB);
    int firstDifference = 0;
    for (qsizetype i = 0; i < common; ++i) {
        const auto x = char16_t(a[i]);
        const auto y = char16_t(b[i]);
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return std::nullopt;
        const char16_t fx = foldAscii(x);
        const char16_t fy = foldAscii(y);
        if (fx != fy)
            return fx < fy ? -1 : 1;
        if (firstDifference == 0)
            firstDifference = x < y ? -1 : 1;
    }
    if (lengthA == lengthB)
        return firstDifference;
    // The shorter one's key is where the longer one's begins.
    if (lengthA < lengthB)
        return char16_t(b[common]) < 0x80 ? std::optional<int>(-1) : std::nullopt;
    return char16_t(a[common]) < 0x80 ? std::optional<int>(1) : std::nullopt;
}

} // namespace

QString NameSortKey(const QString& name)
{
    // Accents come apart from their letters and are left out; letters that
    // carry their mark inside them become their base letters.
    QString bare;
    const QString parts = name.normalized(QString::NormalizationForm_KD);
    bare.reserve(parts.size());
    for (const QChar c : parts) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        bare += c;
    }
    QString key;
    const QString folded = bare.toCaseFolded();
    key.reserve(folded.size());
    for (const QChar c : folded) {
        switch (c.unicode()) {
        case 0x00F8: key += QLatin1Char('o'); break;         // ø
        case 0x00E6: key += QLatin1String("ae"); break;      // æ
        case 0x0153: key += QLatin1String("oe"); break;      // œ
        case 0x0142: key += QLatin1Char('l'); break;         // ł
        case 0x0111: key += QLatin1Char('d'); break;         // đ
        case 0x00FE: key += QLatin1String("th"); break;      // þ
        case 0x0131: key += QLatin1Char('i'); break;         // dotless i
        default: key += c;
        }
    }
    return key;
}

int CompareNamesByKeys(const QString& a, const QString& b)
{
    const int c = QString::compare(NameSortKey(a), NameSortKey(b));
    return c != 0 ? c : QString::compare(a, b);
}

int CompareNames(const QString& a, const QString& b)
{
    if (const auto fast = asciiNameOrder(a.utf16(), a.size(), b.utf16(), b.size()))
        return *fast;
    return CompareNamesByKeys(a, b);
}

int CompareNameTexts(const char16_t* a, qsizetype lengthA, const char16_t* b, qsizetype lengthB)
{
    if (const auto fast = asciiNameOrder(a, lengthA, b, lengthB))
        return *fast;
    return CompareNamesByKeys(QString::fromUtf16(a, lengthA), QString::fromUtf16(b, lengthB));
}

int CompareNameTexts(const char* a, qsizetype lengthA, const char* b, qsizetype lengthB)
{
    if (const auto fast = asciiNameOrder(reinterpret_cast<const uchar*>(a), lengthA,
                                         reinterpret_cast<const uchar*>(b), lengthB))
        return *fast;
    return CompareNamesByKeys(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
}

} // namespace vl
