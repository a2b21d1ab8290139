/*
 * Formats and rounds numbers on their decimal digits held as text, never on the binary double.
 * parseDecimal splits text into sign, whole digits and fraction digits. formatDecimal keeps the
 * wanted decimals, carries any round-up through the digits and rebuilds the text. A double first
 * becomes its 15-significant-digit text through fifteenDigitText. The Round functions read the
 * formatted text back with the C locale.
 */
#include "common/decimals.h"

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <cstdio>

namespace vl {

namespace {

// Either digit string may be empty: ".5" has no whole digits, "5." no fraction digits.
struct Decimal {
    bool negative = false;
    QString whole; // digits, maybe empty
    QString fraction;
};

// Sign, digits and at most one point, blanks around allowed.
bool parseDecimal(const QString& text, Decimal* out)
{
    const QString t = text.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        out->negative = t[i] == u'-';
        ++i;
    }
    bool point = false, digits = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= u'0' && c <= u'9') {
            (point ? out->fraction : out->whole) += c;
            digits = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Text with no digit at all, such as "", "-" or ".", is refused.
    return digits;
}

// Whether dropping the digits after `decimals` rounds the kept ones up: a
// half goes away from zero, or with halfEven to the even last digit.
bool roundsUp(const Decimal& d, const QString& kept, int decimals, bool halfEven)
{
    if (d.fraction.size() <= decimals)
        return false;
    const QChar first = d.fraction[decimals];
    if (first != u'5' || !halfEven)
        return first >= u'5';
    for (qsizetype i = decimals + 1; i < d.fraction.size(); ++i)
        if (d.fraction[i] != u'0')
            return true;
    // At an exact half the last kept digit decides: 1.03125 at 4 decimals keeps "10312", which
    // ends even and stays; 1.09375 keeps "10937", which is odd and goes up to 1.0938. With no kept
    // digit the half counts as even.
    return !kept.isEmpty() && (kept.back().unicode() - u'0') % 2 == 1;
}

QString formatDecimal(Decimal d, int decimals, bool leadingZero, bool halfEven = false)
{
    if (decimals < 0)
        decimals = 0;
    // Whole digits followed by exactly `decimals` fraction digits, padded with zeros, so "2.5" at
    // 3 gives "2500".
    QString digits = d.whole + d.fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    const bool roundUp = roundsUp(d, digits, decimals, halfEven);
    if (roundUp) {
        // "9.996" at 2 decimals: "999" rounds up, every 9 becomes 0, k falls below 0 and a 1 is
        // put in front, giving "1000" and later "10.00".
        int k = int(digits.size()) - 1;
        for (; k >= 0; --k) {
            if (digits[k] == u'9') {
                digits[k] = u'0';
            } else {
                digits[k] = QChar(digits[k].unicode() + 1);
                break;
            }
        }
        if (k < 0)
            digits.prepend(QLatin1Char('1'));
    }
    QString whole = digits.left(digits.size() - decimals);
    const QString fraction = digits.right(decimals);
    while (whole.size() > 1 && whole[0] == u'0')
        whole.remove(0, 1);
    // A zero whole part is dropped only when decimals follow and no leading zero is wanted:
    // ".235", but "0" at zero decimals.
    if (whole == QLatin1String("0") || whole.isEmpty())
        whole = leadingZero || decimals == 0 ? QStringLiteral("0") : QString();
    QString out = whole;
    if (decimals > 0)
        out += QLatin1Char('.') + fraction;
    // The sign is judged after rounding, so "-0.001" at 2 decimals gives "0.00", not "-0.00".
    bool zero = true;
    for (const QChar c : digits)
        if (c != u'0')
            zero = false;
    if (d.negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

// The number as the platform shows a double: 15 significant digits,
// written out without an exponent ("0.30000000000000004" -> "0.300000000000000").
QString fifteenDigitText(double value)
{
    char buf[40];
    // One digit, a point and 14 more, then the exponent: 0.0625 prints as "6.25000000000000e-02".
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString e = QString::fromLatin1(buf);
    const qsizetype ePos = e.indexOf(QLatin1Char('e'));
    QString mantissa = e.left(ePos);
    const int exponent = e.mid(ePos + 1).toInt();
    const bool negative = mantissa.startsWith(QLatin1Char('-'));
    if (negative)
        mantissa.remove(0, 1);
    mantissa.remove(QLatin1Char('.'));
    // mantissa holds 15 digits, the first one standing at 10^exponent.
    QString whole, fraction;
    if (exponent >= 0) {
        const int wholeDigits = exponent + 1;
        whole = mantissa.left(wholeDigits).leftJustified(wholeDigits, QLatin1Char('0'));
        fraction = mantissa.mid(wholeDigits);
    } else {
        // -exponent-1 zeros go between the point and the digits: 0.0625 (exponent -2) gives
        // "0.0625000000000000". A large positive exponent instead pads the whole part, so 1e20
        // gives 21 whole digits.
        whole = QStringLiteral("0");
        fraction = QString(-exponent - 1, QLatin1Char('0')) + mantissa;
    }
    QString out = negative ? QStringLiteral("-") : QString();
    out += whole;
    if (!fraction.isEmpty())
        out += QLatin1Char('.') + fraction;
    return out;
}

} // namespace

QString FormatDecimals(const QString& numberText, int decimals, bool leadingZero)
{
    Decimal d;
    if (!parseDecimal(numberText, &d))
        return {};
    return formatDecimal(d, decimals, leadingZero);
}

QString FormatDecimals(double value, int decimals, bool leadingZero)
{
    if (!std::isfinite(value))
        return {};
    return FormatDecimals(fifteenDigitText(value), decimals, leadingZero);
}

double RoundDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The text always carries a leading zero, and the C locale reads its point whatever the
    // machine's locale is.
    return QLocale::c().toDouble(FormatDecimals(value, decimals, true));
}

QString FormatDecimalsHalfEven(double value, int decimals)
{
    Decimal d;
    if (!std::isfinite(value) || !parseDecimal(fifteenDigitText(value), &d))
        return {};
    return formatDecimal(d, decimals, true, true);
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    return QLocale::c().toDouble(FormatDecimalsHalfEven(value, decimals));
}

QString FormatImpliedDecimals(const QString& text, int decimals)
{
    Decimal d;
    if (!parseDecimal(text, &d))
        return {};
    if (decimals < 0)
        decimals = 0;
    if (!text.contains(QLatin1Char('.'))) {
        // The last digits typed are the decimals; the sign stays in front.
        QString digits = d.whole;
        // "25" at 3 is padded to "025", leaving no whole digits and giving ".025"; "-1234" keeps
        // its sign and gives "-1.234".
        if (digits.size() < decimals)
            digits = QString(decimals - digits.size(), QLatin1Char('0')) + digits;
        d.whole = digits.left(digits.size() - decimals);
        d.fraction = digits.right(decimals);
    }
    return formatDecimal(d, decimals, false);
}

} // namespace vl
