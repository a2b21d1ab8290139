// Value conversion: the type tests, the held form of a value for a field,
// the bound form of a held value, the stored column read back, and the
// default text of a value.
#include "platform/connection.h"
#include "platform/datetext.h"
#include "platform/recordset.h"
#include "platform/recordset_p.h"
#include "platform/textrules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <sqlite3.h>

namespace vl {

using namespace rsimpl;

// Boolean is not in this list, so a Boolean field counts as neither a number, a date nor text for
// these three tests.
bool isNumericType(DataType t)
{
    switch (t) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
    case DataType::Numeric:
        return true;
    default:
        return false;
    }
}

bool isDateType(DataType t)
{
    return t == DataType::Date || t == DataType::DBDate || t == DataType::DBTime || t == DataType::DBTimeStamp;
}

bool isTextType(DataType t)
{
    return t == DataType::VarWChar || t == DataType::LongVarWChar;
}

// QMetaType::Bool is not listed, so a bool is never a number here. numberOf and the sort
// comparisons, which do accept booleans as numbers, test Bool themselves.
bool isNumberVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

namespace {

[[noreturn]] void typeMismatch()
{
    raise(err::TypeMismatch, QStringLiteral("Data type mismatch."));
}

[[noreturn]] void overflowError()
{
    raise(err::Overflow, QStringLiteral("Numeric value out of range."));
}

// Gives -1 when either character is not a digit, so callers test every pair for >= 0. For "1987",
// twoDigits(p) is 19 and twoDigits(p + 2) is 87, and the caller joins them as 19 * 100 + 87.
int twoDigits(const QChar* p)
{
    if (!p[0].isDigit() || !p[1].isDigit())
        return -1;
    return (p[0].unicode() - '0') * 10 + (p[1].unicode() - '0');
}

} // namespace

namespace rsimpl {

// A Guid is held as its braced text. Empty, and any type not named here, gives Any, and
// convertForField keeps such a value as it was given.
Kind kindOf(DataType t)
{
    if (isTextType(t) || t == DataType::Guid)
        return Kind::Text;
    switch (t) {
    case DataType::SmallInt:
    case DataType::Integer:
    case DataType::TinyInt:
    case DataType::UnsignedTinyInt:
    case DataType::BigInt:
        return Kind::Int;
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
    case DataType::Numeric:
        return Kind::Real;
    case DataType::Boolean:
        return Kind::Bool;
    case DataType::Binary:
    case DataType::LongVarBinary:
        return Kind::Blob;
    case DataType::Empty:
        return Kind::Any;
    default:
        return isDateType(t) ? Kind::Date : Kind::Any;
    }
}

// A held date is the stored clock reading: date and time exactly as written,
// tied to no time zone. Qt::UTC is only the form that asks no zone for an
// offset (the local form would look the zone up for every value, and would
// move a reading that the local clock skips). Only the fields are ever read:
// shown, compared, written back.
QDateTime clockReading(const QDate& d, const QTime& t)
{
    return QDateTime(d, t, Qt::UTC);
}

QDateTime clockReading(const QDateTime& dt)
{
    if (!dt.isValid() || dt.timeSpec() == Qt::UTC)
        return dt;
    return clockReading(dt.date(), dt.time());
}

// This is the fast path for the two stored forms "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss". p[10]
// onward is read only for the 19-character form: a 10-character string has either returned already
// or has an invalid date, which stops the && test early.
QDateTime parseStoredDate(const QString& s)
{
    const QChar* p = s.constData();
    if ((s.size() == 10 || s.size() == 19) && p[4] == u'-' && p[7] == u'-') {
        const int c = twoDigits(p), y = twoDigits(p + 2), mo = twoDigits(p + 5), d = twoDigits(p + 8);
        if (c >= 0 && y >= 0 && mo >= 0 && d >= 0) {
            const QDate date(c * 100 + y, mo, d);
            if (s.size() == 10 && date.isValid())
                return clockReading(date, QTime(0, 0));
            if (date.isValid() && p[10] == u' ' && p[13] == u':' && p[16] == u':') {
                // A non-digit pair gives -1 here, which makes the QTime invalid, so the text drops
                // through to the general parser.
                const QTime t(twoDigits(p + 11), twoDigits(p + 14), twoDigits(p + 17));
                if (t.isValid())
                    return clockReading(date, t);
            }
        }
    }
    // Any other text goes to the connection's general parser. clockReading passes an invalid
    // result through unchanged, so a failed parse stays invalid.
    return clockReading(db::textToDateTime(s));
}

// The text is trimmed, and empty text gives an invalid QDateTime. The stored ISO forms are tried
// first, then the fixed C-locale formats below, then ReadDate. The first valid result is made a
// clock reading, so the spec each parser gives it does not matter.
QDateTime parseDateText(const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return {};
    QDateTime dt = parseStoredDate(s);
    if (dt.isValid())
        return dt;
    const QLocale c = QLocale::c();
    static const char* const formats[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm",
                                          "M/d/yyyy", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm"};
    // Each format must match the whole text, so "M/d/yyyy" cannot take the date part of a text
    // that also carries a time.
    for (const char* f : formats) {
        dt = c.toDateTime(s, QString::fromLatin1(f));
        if (dt.isValid())
            return clockReading(dt);
    }
    // Last resort; a date found only this way is held at midnight.
    const QDate d = ReadDate(s);
    if (d.isValid())
        return clockReading(d, QTime(0, 0));
    return {};
}

bool isWholeVariant(const QVariant& v)
{
    return isNumberVariant(v) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float;
}

// On a true result, *real is always set. *whole is meaningful only when *isWhole is true, and it
// is left as the caller set it otherwise. Strings are tried as an integer first, so " 12 " is
// whole 12, then as a C-locale double, so "12.5" is real. Dates and any other types are not
// numbers.
bool numberOf(const QVariant& v, double* real, qint64* whole, bool* isWhole)
{
    if (v.typeId() == QMetaType::Bool) {
        *isWhole = true;
        *whole = v.toBool() ? 1 : 0;
        *real = double(*whole);
        return true;
    }
    if (isWholeVariant(v)) {
        *isWhole = true;
        *whole = v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong ? qint64(v.toULongLong()) : v.toLongLong();
        *real = double(*whole);
        return true;
    }
    if (isNumberVariant(v)) {
        *isWhole = false;
        *real = v.toDouble();
        // NaN and infinities count as not a number, so convertForField raises a type mismatch for
        // them.
        return std::isfinite(*real);
    }
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed();
        bool ok = false;
        const qint64 w = s.toLongLong(&ok);
        if (ok) {
            *isWhole = true;
            *whole = w;
            *real = double(w);
            return true;
        }
        const double r = QLocale::c().toDouble(s, &ok);
        if (ok && std::isfinite(r)) {
            *isWhole = false;
            *real = r;
            return true;
        }
    }
    return false;
}

// Both an invalid and a null input become Null (an invalid QVariant) for every kind, before the
// type is looked at.
QVariant convertForField(const FieldInfo& f, const QVariant& in)
{
    if (!in.isValid() || in.isNull())
        return {};
    switch (kindOf(f.type)) {
    case Kind::Int: {
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        if (!whole) {
            // The check is >= on the upper bound because 2^63 itself does not fit in a qint64. For
            // example, 2.5 becomes 2 and 3.5 becomes 4, and both then go through the range check
            // below.
            r = std::nearbyint(r); // half to even, as the engine converts
            if (r < -9.2233720368547758e18 || r >= 9.2233720368547758e18)
                overflowError();
            w = qint64(r);
        }
        // When rules gives no range for this type, the wide kBigRange applies.
        if (!rules::WholeRangeOf(f.type).value_or(rules::kBigRange).holds(w))
            overflowError();
        return QVariant(qlonglong(w));
    }
    case Kind::Real: {
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        // A Single is only range-checked. The value is kept as a double, not cut to float
        // precision.
        if (f.type == DataType::Single && std::fabs(r) > double(FLT_MAX))
            overflowError();
        // The bound is the qint64 maximum divided by 10000. Rounding then keeps four decimals, so
        // 1.23456 becomes 12345.6, then 12346, then 1.2346.
        if (f.type == DataType::Currency) {
            if (std::fabs(r) > 922337203685477.5807)
                overflowError();
            r = std::nearbyint(r * 10000.0) / 10000.0;
        }
        return QVariant(r);
    }
    // The words are matched trimmed and case-blind. Any other text goes on to numberOf, so "0" is
    // false, "2" is true and "abc" is a type mismatch.
    case Kind::Bool: {
        if (in.typeId() == QMetaType::Bool)
            return QVariant(in.toBool());
        if (in.typeId() == QMetaType::QString) {
            const QString s = in.toString().trimmed();
            if (s.compare(u"True", Qt::CaseInsensitive) == 0 || s.compare(u"Yes", Qt::CaseInsensitive) == 0 ||
                s.compare(u"On", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(u"False", Qt::CaseInsensitive) == 0 || s.compare(u"No", Qt::CaseInsensitive) == 0 ||
                s.compare(u"Off", Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        double r = 0;
        qint64 w = 0;
        bool whole = false;
        if (!numberOf(in, &r, &w, &whole))
            typeMismatch();
        return QVariant(whole ? w != 0 : r != 0.0);
    }
    // Only a QDate, a QDateTime or a string is accepted. Any other type, or text that does not
    // parse, leaves dt invalid and raises a type mismatch.
    case Kind::Date: {
        QDateTime dt;
        if (in.typeId() == QMetaType::QDate)
            dt = clockReading(in.toDate(), QTime(0, 0));
        else if (in.typeId() == QMetaType::QDateTime)
            dt = clockReading(in.toDateTime());
        else if (in.typeId() == QMetaType::QString)
            dt = parseDateText(in.toString());
        if (!dt.isValid())
            typeMismatch();
        return QVariant(dt);
    }
    // A non-text value is stored as its DefaultText form, so true becomes "True" and 2.5 becomes
    // "2.5". A definedSize of 0 means no limit.
    case Kind::Text: {
        QString s;
        if (in.typeId() == QMetaType::QString)
            s = in.toString();
        else if (in.typeId() == QMetaType::QByteArray)
            s = QString::fromUtf8(in.toByteArray());
        else
            s = DefaultText(in);
        // A key column holds 16 bytes, written as the braced text.
        const int limit = f.type == DataType::Guid ? rules::kKeyLength : f.definedSize;
        if (limit > 0 && rules::CharacterCount(s) > limit)
            raise(err::FieldTooLong, QStringLiteral("The field is too small to accept the amount of data you attempted "
                                                    "to add. Try inserting or pasting less data."));
        return QVariant(s);
    }
    // Any value that is not already bytes is stored as the UTF-8 of its string form.
    case Kind::Blob:
        if (in.typeId() == QMetaType::QByteArray)
            return in;
        return QVariant(in.toString().toUtf8());
    case Kind::Any:
        break;
    }
    return in;
}

// This is the reverse of readColumn: a bool is bound as the integer 1 or 0, and a date as its
// stored text. Null stays invalid, and every other value is bound as held.
QVariant bindForm(const QVariant& v)
{
    if (!v.isValid())
        return {};
    if (v.typeId() == QMetaType::Bool)
        return QVariant(v.toBool() ? 1 : 0);
    if (v.typeId() == QMetaType::QDateTime)
        return QVariant(db::dateTimeToText(v.toDateTime()));
    if (v.typeId() == QMetaType::QDate)
        return QVariant(db::dateToText(v.toDate()));
    return v;
}

// The storage class of this row's value decides the branch, not the declared type. kind only
// steers the conversion: an integer in a Real column becomes a double, and text in a Date column
// that does not parse stays text.
QVariant readColumn(sqlite3_stmt* st, int col, Kind kind)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER: {
        const qint64 v = sqlite3_column_int64(st, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0);
        if (kind == Kind::Real)
            return QVariant(double(v));
        return QVariant(qlonglong(v));
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(st, col);
        if (kind == Kind::Bool)
            return QVariant(v != 0.0);
        return QVariant(v);
    }
    case SQLITE_TEXT: {
        // SQLite gives the UTF-16 byte count only after text16 has produced that form, so the
        // order of these two calls matters. Halving the count gives the number of char16_t units.
        const auto* p = static_cast<const char16_t*>(sqlite3_column_text16(st, col));
        const int n = sqlite3_column_bytes16(st, col) / 2;
        QString s = QString::fromUtf16(p, n);
        if (kind == Kind::Date) {
            const QDateTime dt = parseStoredDate(s);
            if (dt.isValid())
                return QVariant(dt);
        } else if (kind == Kind::Bool) {
            if (s.compare(u"True", Qt::CaseInsensitive) == 0)
                return QVariant(true);
            if (s.compare(u"False", Qt::CaseInsensitive) == 0)
                return QVariant(false);
        }
        return QVariant(s);
    }
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(st, col)));
    }
    }
}

// Only Text and Any columns whose value is stored as text use the per-column memory. When a row
// repeats the raw UTF-8 bytes of the row before, the same QVariant comes back. Its shared QString
// data is what lets PreparedTerm in the filter answer the repeat without a second look.
QVariant ColumnReader::read(sqlite3_stmt* st, int col, Kind kind)
{
    if ((kind != Kind::Text && kind != Kind::Any) || sqlite3_column_type(st, col) != SQLITE_TEXT)
        return readColumn(st, col, kind);
    // The stored UTF-8 as it stands: no conversion by the engine.
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
    const auto n = size_t(sqlite3_column_bytes(st, col));
    Last& last = m_last[size_t(col)];
    // The isValid test keeps the untouched entry, with empty bytes and a Null value, from
    // answering an empty text with Null.
    if (last.value.isValid() && last.bytes.size() == n && std::memcmp(last.bytes.data(), p, n) == 0)
        return last.value;
    last.bytes.assign(p, n);
    last.value = QVariant(QString::fromUtf8(p, qsizetype(n)));
    return last.value;
}

} // namespace rsimpl

// For example, 3.0 gives "3", 0.1 gives "0.1" and 1e20 gives "1e+20". QString::number always uses
// the C form, whatever the machine's locale.
QString DefaultText(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double x = value.toDouble();
        if (std::isfinite(x) && x == std::trunc(x) && std::fabs(x) < 1e15)
            return QString::number(qint64(x));
        return QString::number(x, 'g', 15);
    }
    case QMetaType::QDate:
        return QLocale::c().toString(value.toDate(), QStringLiteral("M/d/yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A stored date-only value is read back as a midnight clock reading, so it shows as a date
        // alone.
        if (dt.time() == QTime(0, 0))
            return QLocale::c().toString(dt.date(), QStringLiteral("M/d/yyyy"));
        return QLocale::c().toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
    }
    case QMetaType::QTime:
        return QLocale::c().toString(value.toTime(), QStringLiteral("h:mm:ss AP"));
    default:
        if (isWholeVariant(value))
            return value.toString();
        return value.toString();
    }
}

} // namespace vl
