/*
 * Helpers for code that works with recordsets: an emptiness test that treats any failure as empty,
 * nullability read from a field's attribute bits, one parameterised comparison whose value is
 * converted to the column's type and appended to the bind list, apostrophe doubling, and a
 * whole-table SELECT. The by-name nullability test and sBuildCompare run their work inside Trap
 * under the unit name kUnit; sBuildCompare chooses its answer by Trap's boolean result.
 */
#include "platform/recordsetutil.h"

#include "platform/datetext.h"
#include "platform/errorlog.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace vl {

namespace {
constexpr const char* kUnit = "modAdoUtil";
}

bool IsRecordsetEmpty(const Recordset& rs)
{
    try {
        if (!rs.isOpen())
            return true;
        // No rows means the cursor is at start and at end at once.
        return rs.bof() && rs.eof();
    } catch (...) {
        return true;
    }
}

bool bADODBFieldIsNullable(const FieldInfo& field)
{
    return (field.attributes & fieldattr::IsNullable) != 0;
}

bool bADODBFieldIsNullable(const Recordset& rs, const QString& fieldName)
{
    bool result = false;
    // result stays false when the lookup throws and Trap catches it.
    Trap(kUnit, "bADODBFieldIsNullable", [&] { result = bADODBFieldIsNullable(rs.field(fieldName)); });
    return result;
}

namespace {
[[noreturn]] void notAValue()
{
    raise(err::TypeMismatch, QStringLiteral("Type mismatch"));
}
} // namespace

QString sBuildCompare(const Recordset& rs, const QString& column, const QString& op, const QString& value,
                      QVariantList& params)
{
    QString result = column + QLatin1Char(' ') + op + QLatin1Char(' ');
    QVariant bound;
    const bool ok = Trap(kUnit, "sBuildCompare", [&] {
        static const QStringList operators = {QStringLiteral("="),  QStringLiteral("<>"), QStringLiteral("<"),
                                              QStringLiteral(">"),  QStringLiteral("<="), QStringLiteral(">="),
                                              QStringLiteral("LIKE")};
        // The operator is checked trimmed and uppercased, so " like " passes, but the untrimmed op
        // as given is what goes into result.
        if (!operators.contains(op.trimmed().toUpper()))
            raise(err::InvalidProcedureCall, QStringLiteral("Invalid procedure call or argument"));
        const DataType type = rs.field(column).type;
        const QString v = value.trimmed();
        // Whole numbers are tried first: "12" binds as the integer 12. "12.5" fails that and binds
        // as a C-locale double. "1,5", "inf" and "nan" are refused.
        if (isNumericType(type)) {
            bool isNumber = false;
            const qlonglong whole = v.toLongLong(&isNumber);
            if (isNumber) {
                bound = whole;
            } else {
                const double real = QLocale::c().toDouble(v, &isNumber);
                if (!isNumber || !std::isfinite(real))
                    notAValue();
                bound = real;
            }
        } else if (type == DataType::Boolean) {
            // Only the words are compared case-insensitively; "-1" and "1" both bind 1, and "0"
            // binds 0.
            if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || v == QLatin1String("-1") || v == QLatin1String("1"))
                bound = 1;
            else if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || v == QLatin1String("0"))
                bound = 0;
            else
                notAValue();
        } else if (isDateType(type)) {
            // The stored ISO text, from the program's own forms.
            QDateTime dt = QDateTime::fromString(v, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Formats are tried in order: ISO date-time, ISO date, M/d/yyyy h:mm:ss AP in the C
            // locale, then ReadDate. A result at midnight binds as date-only text; any other time
            // binds as full date-time text.
            if (!dt.isValid())
                dt = QDateTime(QDate::fromString(v, QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
            if (!dt.isValid())
                dt = QLocale::c().toDateTime(v, QStringLiteral("M/d/yyyy h:mm:ss AP"));
            if (!dt.isValid())
                dt = QDateTime(ReadDate(v), QTime(0, 0));
            if (!dt.isValid())
                notAValue();
            bound = dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                             : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else {
            // Text and other types bind the value untrimmed.
            bound = value;
        }
    });
    // On failure, no "?" is added and params is left untouched.
    if (!ok)
        return result;
    params.append(bound);
    return result + QLatin1Char('?');
}

QString sReplaceSingleQuote(const QString& text)
{
    QString result = text;
    // Doubling keeps text inside a single-quoted SQL literal: it's becomes it''s.
    result.replace(QLatin1Char('\''), QLatin1String("''"));
    return result;
}

QString WholeTableQuery(const QString& tableName, const QString& orderBy)
{
    // Both the table name and the order-by list are inserted verbatim, unquoted.
    QString sql = QStringLiteral("SELECT * FROM ") + tableName;
    if (!orderBy.trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    return sql;
}

} // namespace vl
