#include "platform/text.h"

#include <algorithm>
#include <array>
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

// The characters below U+0370 (Latin, its accents and the combining marks)
// whose key stands alone: the key of a name made only of them is their own
// keys one after the other, since none of them leaves behind a character
// that the decomposition would move past another one kept. Each key is read
// from NameSortKey itself, so the two cannot part.
constexpr char32_t kTableEnd = 0x370;

struct CharKey {
    char16_t units[4] = {};
    qint8 length = -1; // -1: the character is not in the table
};

const CharKey* charKeys()
{
    static const auto table = [] {
        std::array<CharKey, kTableEnd> t{};
        for (char32_t c = 0; c < kTableEnd; ++c) {
            const QString one{QChar{char16_t(c)}};
            bool alone = true;
            for (const QChar d : one.normalized(QString::NormalizationForm_KD))
                alone = alone && (d.combiningClass() == 0 || d.category() == QChar::Mark_NonSpacing);
            const QString key = NameSortKey(one);
            if (!alone || key.size() > 4)
                continue;
            for (qsizetype i = 0; i < key.size(); ++i)
                t[c].units[i] = key.at(i).unicode();
            t[c].length = qint8(key.size());
        }
        return t;
    }();
    return table.data();
}

// Code points of UTF-16 units; -1 for a unit outside the table.
struct Utf16Reader {
    const char16_t* p;
    const char16_t* end;
    bool atEnd() const { return p == end; }
    int next()
    {
        const char16_t u = *p++;
        return u < kTableEnd ? int(u) : -1;
    }
};

// Code points of UTF-8 bytes; -1 for one outside the table or a broken
// sequence.
struct Utf8Reader {
    const uchar* p;
    const uchar* end;
    bool atEnd() const { return p == end; }
    int next()
    {
        const uchar b = *p++;
        if (b < 0x80)
            return b;
        if ((b & 0xE0) != 0xC0 || p == end || (*p & 0xC0) != 0x80)
            return -1;
        const int c = ((b & 0x1F) << 6) | (*p++ & 0x3F);
        return c >= 0x80 && char32_t(c) < kTableEnd ? c : -1;
    }
};

// The key units of one name, character by character.
template <typename Reader>
struct KeyStream {
    Reader in;
    const CharKey* keys;
    const char16_t* unit = nullptr;
    const char16_t* last = nullptr;
    // Moves on to the next key unit: false at the end of the name; nullopt
    // at a character outside the table.
    std::optional<bool> advance()
    {
        if (unit != last && ++unit != last)
            return true;
        while (!in.atEnd()) {
            const int c = in.next();
            if (c < 0 || keys[c].length < 0)
                return std::nullopt;
            if (keys[c].length == 0)
                continue;
            unit = keys[c].units;
            last = unit + keys[c].length;
            return true;
        }
        unit = last = nullptr;
        return false;
    }
};

// The order of two names whose characters up to where they part are all in
// the table, their keys compared unit by unit as they are made; nothing when
// a character outside it comes first. Keys alike leave the order to the
// texts themselves (code point order, the same in UTF-8 and UTF-16 here).
template <typename Reader, typename Unit>
std::optional<int> tableNameOrder(const Unit* a, qsizetype lengthA, const Unit* b, qsizetype lengthB)
{
    const CharKey* keys = charKeys();
    KeyStream<Reader> x{{a, a + lengthA}, keys};
    KeyStream<Reader> y{{b, b + lengthB}, keys};
    for (;;) {
        const std::optional<bool> moreX = x.advance();
        if (!moreX)
            return std::nullopt;
        const std::optional<bool> moreY = y.advance();
        if (!moreY)
            return std::nullopt;
        if (!*moreX || !*moreY) {
            if (*moreX != *moreY)
                return *moreX ? 1 : -1;
            break;
        }
        if (*x.unit != *y.unit)
            return *x.unit < *y.unit ? -1 : 1;
    }
    const qsizetype common = std::min(lengthA, lengthB);
    for (qsizetype i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return lengthA == lengthB ? 0 : (lengthA < lengthB ? -1 : 1);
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
    return CompareNameTexts(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                            reinterpret_cast<const char16_t*>(b.utf16()), b.size());
}

int CompareNameTexts(const char16_t* a, qsizetype lengthA, const char16_t* b, qsizetype lengthB)
{
    if (const auto fast = asciiNameOrder(a, lengthA, b, lengthB))
        return *fast;
    if (const auto quick = tableNameOrder<Utf16Reader>(a, lengthA, b, lengthB))
        return *quick;
    return CompareNamesByKeys(QString::fromUtf16(a, lengthA), QString::fromUtf16(b, lengthB));
}

int CompareNameTexts(const char* a, qsizetype lengthA, const char* b, qsizetype lengthB)
{
    const auto* ua = reinterpret_cast<const uchar*>(a);
    const auto* ub = reinterpret_cast<const uchar*>(b);
    if (const auto fast = asciiNameOrder(ua, lengthA, ub, lengthB))
        return *fast;
    if (const auto quick = tableNameOrder<Utf8Reader>(ua, lengthA, ub, lengthB))
        return *quick;
    return CompareNamesByKeys(QString::fromUtf8(a, lengthA), QString::fromUtf8(b, lengthB));
}

} // namespace vl
