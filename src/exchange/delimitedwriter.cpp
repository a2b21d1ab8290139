// The delimited-text row writer and the small-group line of the results files.
#include "exchange/delimitedwriter.h"

#include "common/decimals.h"
#include "common/lookups.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/recordset.h"
#include "scoring/aggvalue.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace vl::exchange {

namespace {

// A number of a numeric column in its plain decimal form: an integer as its
// digits, other values without exponent and without trailing zeros.
QString plainNumber(const QVariant& v)
{
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::ULongLong
        || v.typeId() == QMetaType::UInt)
        return QString::number(v.toLongLong());
    const double d = v.toDouble();
    // A whole double below 1e15 prints as its digits (3.0 gives "3"); other values go through
    // doubleText with 15 significant digits, which never uses an exponent.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(static_cast<qint64>(d));
    return doubleText(d, 15);
}

// How the cells of one export are written: the delimiter that quotes text, and whether numbers
// take the "=" form.
struct CellRules {
    QString delimiter;
    bool numbersAsText = false;
};

QString cell(const QVariant& value, int decimals, const CellRules& rules)
{
    // Null and an invalid value both give an empty quoted cell, never the "=" form.
    if (!value.isValid() || value.isNull())
        return rules.delimiter + rules.delimiter;
    QString number;
    if (isNumberVariant(value)) {
        // A column with a pattern gets exactly that many decimals; one without keeps its plain
        // value, so 2.50 is written "2.5".
        number = decimals >= 0 ? FormatDecimals(value.toDouble(), decimals, false) : plainNumber(value);
    } else if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
        const QDate d = value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
        // Dates are written month first without their time, and always quoted.
        return QuotedCell(d.toString(QStringLiteral("MM/dd/yyyy")), rules.delimiter);
    } else if (value.typeId() == QMetaType::Bool) {
        return QuotedCell(value.toBool() ? QStringLiteral("True") : QStringLiteral("False"), rules.delimiter);
    } else {
        const QString text = value.toString();
        // Text such as "12a" is quoted as it stands; text such as "0.5" is handled like a number.
        if (!ReadsAsNumber(text))
            return QuotedCell(text, rules.delimiter);
        // A number kept as text takes its column's pattern too.
        number = decimals >= 0 ? FormatDecimals(text, decimals, false) : text;
    }
    return rules.numbersAsText ? NumberAsTextCell(number, rules.delimiter) : number;
}

} // namespace

bool ReadsAsNumber(const QString& text)
{
    // A leading minus is allowed once; "-" alone has no digit and answers false, and "1.2.3" fails
    // at its second point.
    int i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    int digits = 0;
    int points = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.')) {
            if (++points > 1)
                return false;
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            ++digits;
        } else {
            return false;
        }
    }
    return digits > 0;
}

QString QuotedCell(const QString& text, const QString& delimiter)
{
    // With an empty delimiter nothing is quoted or doubled: the text goes out as it is.
    if (delimiter.isEmpty())
        return text;
    QString inner = text;
    // With the delimiter ", the text say "hi" becomes "say ""hi""".
    inner.replace(delimiter, delimiter + delimiter);
    return delimiter + inner + delimiter;
}

QString LineText(const QString& text, const QString& delimiter, const QString& separator)
{
    const bool plain = !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))
                       && (delimiter.isEmpty() || !text.contains(delimiter))
                       && (separator.isEmpty() || !text.contains(separator));
    return plain ? text : QuotedCell(text, delimiter);
}

QString NumberAsTextCell(const QString& number, const QString& delimiter)
{
    // With the delimiter " and the number 12 this gives "=""12""".
    return delimiter + QLatin1Char('=') + delimiter + delimiter + number + delimiter + delimiter + delimiter;
}

namespace {

// The lines of one section as the file takes them (empty when the query
// yields no rows) and the number of rows; raises when the query fails.
QByteArray sectionBytes(const ExportQuery& sSql, const ExportOptions& o, int* rows)
{
    *rows = 0;
    // db::exec raises on a failed query; Trap in ExportData catches it, before anything reaches
    // the file.
    QSqlQuery q = db::exec(sSql.sql, sSql.params);
    if (!q.next())
        return QByteArray(); // no rows: the file stays as it is

    const QSqlRecord rec = q.record();
    QList<int> decimals;
    // The pattern of each column is looked up by its lower-case name, matching the keys of
    // ExportQuery; -1 means none.
    for (int i = 0; i < rec.count(); ++i)
        decimals << sSql.decimals.value(rec.fieldName(i).toLower(), -1);
    const CellRules rules{o.delimiter, o.numbersAsText};

    QStringList lines;
    // The shoot header is three lines: the shoot name, the range's name, city and state as a
    // quoted cell, and the date range bare.
    if (o.shootHeader && !o.shootKey.isEmpty()) {
        lines << LineText(GetShootNameFromKey(o.shootKey), o.delimiter, o.separator);
        lines << QuotedCell(GetRangeNameCityStateFromShootKey(o.shootKey), o.delimiter);
        lines << GetShootDateRangeFromKey(o.shootKey);
    }
    if (o.title) {
        lines << QString();
        lines << LineText(*o.title, o.delimiter, o.separator);
    }
    if (o.fieldNames) {
        QStringList names;
        if (o.recNbr)
            names << QuotedCell(o.recNbrName.isEmpty() ? QStringLiteral("RecNbr") : o.recNbrName, o.delimiter);
        for (int i = 0; i < rec.count(); ++i) {
            const QString name = rec.fieldName(i);
            names << QuotedCell(name.compare(QLatin1String("ShooterName"), Qt::CaseInsensitive) == 0
                                    ? QStringLiteral("Shooter")
                                    : name,
                                o.delimiter);
        }
        lines << names.join(o.separator);
    }
    int row = 0;
    // A do-while, because the first row was already fetched to test for rows.
    do {
        ++row;
        QStringList cells;
        if (o.recNbr)
            cells << o.delimiter + QString::number(row) + o.delimiter;
        for (int i = 0; i < rec.count(); ++i)
            cells << cell(q.value(i), decimals[i], rules);
        lines << cells.join(o.separator);
    } while (q.next());
    // The small-group line follows the last row.
    if (!o.aggKey.isEmpty() && o.smallGroup)
        lines << GetSmallGroup(o.aggKey, o.matchCount);

    // Each line is converted to Windows-1252 and ended with kLineEnd. The whole section is built
    // before the file sees any of it, so a failure while building writes nothing.
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += toCp1252(line) + kLineEnd;
    *rows = row;
    return bytes;
}

} // namespace

bool ExportData(const ExportQuery& sSql, WholeFile& file, const ExportOptions& options, int* rowsWritten)
{
    if (rowsWritten)
        *rowsWritten = 0;
    // A lost file makes every later call answer false at once.
    if (file.lost())
        return false; // reported when it was lost
    return Trap(kRowWriterUnit, "ExportData", [&] {
        int rows = 0;
        const QByteArray bytes = sectionBytes(sSql, options, &rows);
        // A query without rows leaves the file and *rowsWritten untouched.
        if (rows == 0)
            return;
        try {
            file.write(bytes);
        } catch (const FileWriteError& e) {
            // A write failure becomes a FileIo error carrying the file's own failure text, so Trap
            // reports it as it reports a failed query.
            raise(err::FileIo, file.failureText(e.description()));
        }
        // The row count is set only after the write has gone through.
        if (rowsWritten)
            *rowsWritten = rows;
    });
}

QString GetSmallGroup(const QString& gAggKey, int iMatchCount)
{
    QString line;
    Trap(kRowWriterUnit, "GetSmallGroup", [&] {
        const std::optional<SmallGroup> small = FindAggSmallGroup(gAggKey, iMatchCount);
        if (!small)
            return;
        // Built from the name's parts rather than by cutting the display
        // form at its first comma, so a comma inside a name cannot move it.
        const QString last = small->lastName.toString().trimmed();
        if (last.isEmpty())
            return;
        const QString nick = small->nickName.toString().trimmed();
        // The nickname is preferred over the first name.
        QString first = nick.isEmpty() ? small->firstName.toString().trimmed() : nick;
        const QString suffix = small->suffix.toString().trimmed();
        const QString upper = suffix.toUpper();
        // The suffix is kept only when it begins with one of these in any case: first name "Ace"
        // with suffix "Jr." gives "Ace Jr.".
        for (const char* s : {"JR", "SR", "II", "III", "IV", "V"}) {
            if (upper.startsWith(QLatin1String(s))) {
                first = first.isEmpty() ? suffix : first + QLatin1Char(' ') + suffix;
                break;
            }
        }
        // FormatDecimals with true keeps the leading zero, so a group of .187 shows as "0.187".
        line = QStringLiteral("Small Group - ") + first + QLatin1Char(' ') + last + QStringLiteral("   ")
               + FormatDecimals(small->group, 3, true);
    });
    return line;
}

} // namespace vl::exchange
