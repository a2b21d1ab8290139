/*
 * Parses a typed date in ISO or month-day-year form into a QDate, placing two-digit years in a
 * hundred-year window.
 */
#include "platform/datetext.h"

#include <QRegularExpression>

namespace vl {

QDate ReadDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    // The \2 backreference demands the same separator twice, so "3/5-24" is no date.
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})([/-])(\\d{1,2})\\2(\\d{2}|\\d{4})$"));
    if (const auto m = iso.match(t); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (const auto m = mdy.match(t); m.hasMatch()) {
        int year = m.captured(4).toInt();
        if (m.captured(4).size() == 2) {
            const int century = kTwoDigitYearStart / 100 * 100; // 1900
            // A two-digit year below 30 goes to the next century: 25 becomes 2025, while 45
            // becomes 1945.
            year += year < kTwoDigitYearStart % 100 ? century + 100 : century;
        }
        return QDate(year, m.captured(1).toInt(), m.captured(3).toInt());
    }
    return {};
}

} // namespace vl
