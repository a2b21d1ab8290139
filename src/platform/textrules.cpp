#include "platform/textrules.h"

#include <QLocale>

namespace vl::rules {

namespace {

// The code of the control character at i (C0, DEL, or C1 in UTF-8), or -1.
int controlAt(QByteArrayView t, qsizetype i)
{
    const uchar c = uchar(t.at(i));
    if (c < 0x20 || c == 0x7F)
        return c;
    if (c == 0xC2 && i + 1 < t.size() && uchar(t.at(i + 1)) >= 0x80 && uchar(t.at(i + 1)) <= 0x9F)
        return uchar(t.at(i + 1));
    return -1;
}

} // namespace

QString TextFault(QByteArrayView t, bool longText)
{
    qsizetype characters = 0;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const uchar c = uchar(t.at(i));
        if ((c & 0xC0) != 0x80)
            ++characters;
        if (c >= 0x20 && c != 0x7F && c != 0xC2)
            continue;
        const int code = controlAt(t, i);
        if (code < 0 || (longText && (code == '\t' || code == '\r' || code == '\n')))
            continue;
        return QStringLiteral("holds a control character (code %1)").arg(code);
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
