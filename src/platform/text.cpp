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

int CompareNames(const QString& a, const QString& b)
{
    const int c = QString::compare(NameSortKey(a), NameSortKey(b));
    return c != 0 ? c : QString::compare(a, b);
}

} // namespace vl
