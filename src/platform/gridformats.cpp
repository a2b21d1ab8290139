/*
 * Turns a column's stored value into the text a grid shows under the column's format, and a text
 * typed into a cell back into a value. FormattedText reads a format holding YYYY or DD as a date
 * pattern and any other format as a number form. Whenever the value does not fit the format, it
 * falls back to DefaultText.
 */
#include "platform/gridformats.h"

#include "platform/datetext.h"

#include "platform/recordset.h"

#include <QDate>
#include <QDateTime>

namespace vl {

QString FormattedText(const QVariant& v, const QString& format)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (format.isEmpty())
        return DefaultText(v);
    // The upper-case copy is only for the tests; the replacements below work on the format as
    // written.
    const QString upper = format.toUpper();
    if (upper.contains(QLatin1String("YYYY")) || upper.contains(QLatin1String("DD"))) {
        QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return DefaultText(v);
        QString f = format;
        // Rewrites the pattern into Qt's letters, where yyyy is the year, dd the day, MM the month
        // and mm the minutes; "MM/DD/YYYY" becomes "MM/dd/yyyy", and a lower-case "mm/dd/yyyy"
        // becomes "MM/dd/yyyy".
        f.replace(QLatin1String("YYYY"), QLatin1String("yyyy"), Qt::CaseInsensitive);
        f.replace(QLatin1String("DD"), QLatin1String("dd"), Qt::CaseInsensitive);
        f.replace(QLatin1String("mm"), QLatin1String("MM"));
        return dt.toString(f);
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Text that happens to read as a number is still shown as written, not reformatted.
    if (!ok || v.typeId() == QMetaType::QString)
        return DefaultText(v);
    if (upper == QLatin1String("FIXED"))
        return QString::number(d, 'f', 2);
    if (upper == QLatin1String("PERCENT"))
        return QString::number(d * 100, 'f', 2) + QLatin1Char('%');
    const int point = format.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        int decimals = 0;
        // Counts the 0s and #s after the point as decimals; "0.00#" gives 3, so 2.5 shows "2.500".
        for (int i = point + 1; i < format.size() && (format[i] == QLatin1Char('0') || format[i] == QLatin1Char('#')); ++i)
            ++decimals;
        QString s = QString::number(d, 'f', decimals);
        // A format without a digit before the point drops the leading zero.
        if (!format.left(point).contains(QLatin1Char('0')) && s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (!format.left(point).contains(QLatin1Char('0')) && s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
        return s;
    }
    return DefaultText(v);
}

QVariant CellTextValue(const QString& text, DataType type)
{
    // An empty text is Null in any column except a text column, where it stays empty text.
    if (text.isEmpty() && !isTextType(type))
        return QVariant();
    if (isDateType(type)) {
        // Text that does not read as a date falls through and is kept as text.
        if (const QDate d = ReadDate(text); d.isValid())
            return d;
    }
    return text;
}

} // namespace vl
