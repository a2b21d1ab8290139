// The text layer of the exchange files.
#include "exchange/exchangeformat.h"

#include "common/columnrules.h"
#include "common/recordkeys.h"
#include "platform/connection.h"
#include "platform/textrules.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <limits>
#include <type_traits>

namespace vl::exchange {

namespace {

// One converter each way, opened on first use and kept for the thread.
class Iconv {
public:
    // iconv_open answers (iconv_t)-1 for an unknown pair of encodings; valid() checks for that,
    // and the destructor closes only a real descriptor.
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    // Copying is barred so that two objects never close the same descriptor.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in; on a sequence the target cannot hold, calls bad with the
    // remaining input and appends what it answers, skipping the bytes it says.
    template<typename Bad>
    QByteArray run(const QByteArray& in, Bad bad)
    {
        QByteArray out;
        // Starts at three output bytes per input byte plus some slack; the loop doubles the buffer
        // whenever iconv reports E2BIG.
        out.resize(in.size() * 3 + 16);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char* dst = out.data();
        size_t dstLeft = size_t(out.size());
        // Resets the shift state, since one descriptor serves every call on the thread.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            // Any answer other than -1 means all input was consumed, irreversible conversions
            // included, so the loop ends.
            if (r != size_t(-1))
                break;
            if (errno == E2BIG) {
                // The write position is kept as an offset because resize may move the buffer.
                const qsizetype used = dst - out.data();
                out.resize(out.size() * 2);
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
                continue;
            }
            // EILSEQ or EINVAL: a sequence the other side cannot hold.
            int skip = 1;
            const QByteArray repl = bad(reinterpret_cast<const unsigned char*>(src), srcLeft, &skip);
            const qsizetype used = dst - out.data();
            // The buffer grows when the replacement would not fit with a byte to spare.
            if (dstLeft < size_t(repl.size()) + 1) {
                out.resize(out.size() * 2 + repl.size());
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
            }
            memcpy(dst, repl.constData(), size_t(repl.size()));
            dst += repl.size();
            dstLeft -= size_t(repl.size());
            // skip is clamped to the bytes left, so a truncated sequence at the end cannot move
            // src past the input.
            const size_t n = qMin(size_t(skip), srcLeft);
            src += n;
            srcLeft -= n;
        }
        out.resize(dst - out.data());
        return out;
    }

private:
    iconv_t m_cd;
};

// The length of a UTF-8 sequence from its lead byte: 0xC3 gives 2, 0xE2 gives 3, 0xF0 gives 4. A
// continuation or invalid byte counts as 1, so the converter moves on one byte.
int utf8Length(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

// Whether Qt's converter knows the name windows-1252, decided once for the process; without it
// both directions go through iconv.
bool qtHasCp1252()
{
    static const bool has = QStringDecoder("windows-1252").isValid();
    return has;
}

// Windows-1252 holds one byte per character, so each character goes through
// Qt's converter (ICU) once and the answer is kept: a byte, or -1 for a
// character the page lacks. Asking the converter for every character of every
// line made writing a shoot of a few hundred shooters take seconds.
int cp1252Byte(char16_t unit)
{
    // One entry per UTF-16 unit, where -2 means not asked yet; being per thread, the table needs
    // no locking.
    thread_local std::array<qint16, 0x10000> known = [] {
        std::array<qint16, 0x10000> a;
        a.fill(-2);
        return a;
    }();
    qint16& b = known[unit];
    if (b == -2) {
        const QChar c(unit);
        QStringEncoder enc("windows-1252", QStringConverter::Flag::ConvertInvalidToNull);
        const QByteArray bytes = enc.encode(QStringView(&c, 1));
        // ConvertInvalidToNull turns a character the page lacks into a NUL byte, so a NUL answer
        // for any unit but U+0000 also counts as missing; é (U+00E9), for example, gives 0xE9.
        b = (enc.hasError() || bytes.size() != 1 || (bytes.at(0) == '\0' && unit != 0)) ? -1 : qint16(uchar(bytes.at(0)));
    }
    return b;
}

} // namespace

QByteArray toCp1252(const QString& text)
{
    if (qtHasCp1252()) {
        // A character the page cannot hold becomes one "?"; a surrogate pair
        // is one character.
        QByteArray out;
        out.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            // A high surrogate followed by anything is taken as a pair, and both units become one
            // "?"; a lone surrogate reaches the next line and also becomes "?".
            if (c.isHighSurrogate() && i + 1 < text.size()) {
                out += '?';
                ++i;
                continue;
            }
            const int b = c.isSurrogate() ? -1 : cp1252Byte(c.unicode());
            out += b < 0 ? '?' : char(b);
        }
        return out;
    }
    // Through iconv instead, the text goes in as UTF-8. Each sequence the page cannot hold is
    // skipped whole, by its lead byte's length, and becomes one "?".
    thread_local Iconv cd("CP1252", "UTF-8");
    if (!cd.valid())
        raise(err::FileIo, QStringLiteral("The Windows-1252 converter is not available"));
    return cd.run(text.toUtf8(), [](const unsigned char* p, size_t, int* skip) {
        *skip = utf8Length(*p);
        return QByteArray("?");
    });
}

QString fromCp1252(const QByteArray& bytes)
{
    if (qtHasCp1252()) {
        // The character of each of the 256 bytes, read once through the converter.
        static const std::array<char16_t, 256> table = [] {
            std::array<char16_t, 256> t{};
            for (int b = 0; b < 256; ++b) {
                const char c = char(b);
                QStringDecoder dec("windows-1252");
                const QString s = dec.decode(QByteArrayView(&c, 1));
                t[size_t(b)] = (dec.hasError() || s.size() != 1) ? char16_t(b) : s.at(0).unicode();
            }
            return t;
        }();
        // One character per byte, so the output has the input's length.
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(table[uchar(bytes.at(i))]);
        return out;
    }
    // Through iconv, a byte it cannot convert comes out as the character with that byte's value.
    thread_local Iconv cd("UTF-8", "CP1252");
    if (!cd.valid())
        raise(err::FileIo, QStringLiteral("The Windows-1252 converter is not available"));
    return QString::fromUtf8(cd.run(bytes, [](const unsigned char* p, size_t, int* skip) {
        *skip = 1;
        return QString(QChar(*p)).toUtf8();
    }));
}

namespace {
// The mark that opens an escaped cell; kMarkBytes is the same mark for the file's raw bytes.
const QString kMark = QStringLiteral("\\=");
const char* const kMarkBytes = "\\=";

// Whether the code page holds the character of the 16-bit unit (a half of a
// surrogate pair it never holds).
bool inCodePage(QChar c)
{
    if (c.isSurrogate())
        return false;
    if (qtHasCp1252())
        return cp1252Byte(c.unicode()) >= 0;
    // With iconv, a character is in the page unless it converts to the lone "?" that stands for a
    // miss; "?" itself is in the page.
    return c == QLatin1Char('?') || toCp1252(QString(c)) != "?";
}
} // namespace

namespace {
// The text after the mark in the escape: "\\" for "\", "\t", "\r", "\n", "\l"
// for "<", "\e" for "=" when equalsSign, and "\u", the number in hex and ";"
// for a character the code page lacks.
QString escaped(const QString& text, const QString& mark, bool equalsSign)
{
    // The output opens with the mark so that the reader knows to unescape: "a" TAB "b" becomes
    // \=a\tb.
    QString out = mark;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        // Writing "<" as \l leaves no "</" in an escaped text, so no line of it can be taken for a
        // closing tag: "x</y" becomes \=x\l/y.
        case '<': out += QLatin1String("\\l"); break;
        // "=" is escaped only in line values, where the reader cuts the value at the next "="; in
        // cells it stays as it is.
        case '=':
            if (equalsSign) {
                out += QLatin1String("\\e");
                break;
            }
            out += c;
            break;
        default:
            if (inCodePage(c)) {
                out += c;
                break;
            }
            // A character the code page lacks: its number, "\u1F600;".
            char32_t code = c.unicode();
            if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                code = QChar::surrogateToUcs4(c, text.at(++i));
            out += QLatin1String("\\u") + QString::number(uint(code), 16).toUpper() + QLatin1Char(';');
        }
    }
    return out;
}

// Whether the text holds a TAB, CR or LF, a character the code page lacks,
// or begins with the mark; a cell also when it holds "</" (a row line that
// holds it is skipped).
bool needsEscape(const QString& text, const QString& mark, bool closingTag)
{
    // Text that begins with the mark is escaped too, so that reading it back does not strip a mark
    // that belongs to the value.
    bool needed = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r'))
                  || text.contains(QLatin1Char('\n')) || text.startsWith(mark)
                  || (closingTag && text.contains(QLatin1String("</")));
    // The per-character check runs only while nothing has decided the answer yet.
    for (qsizetype i = 0; !needed && i < text.size(); ++i)
        needed = !inCodePage(text.at(i));
    return needed;
}

} // namespace

QString escapeCell(const QString& text)
{
    // Cells never escape "=", as the false here shows; they are the texts that get the "</" test.
    return needsEscape(text, kMark, true) ? escaped(text, kMark, false) : text;
}

namespace {

// The text of an escaped cell after the mark, into out; false for a broken
// escape. For the file's bytes and for text alike: every escaped character
// is ASCII.
inline int code(QChar c) { return c.unicode(); }
// code gives a character's number for QChar and for a byte (read as unsigned), so the template
// below serves text and bytes alike.
inline int code(char c) { return uchar(c); }

// The value of a hex digit, or -1.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A backslash at the very end makes the answer false at once. An unknown escape is kept as its
// letter and marks the result false, but decoding goes on to the end.
template<typename Text>
bool unescapeInto(const Text& cell, qsizetype from, Text& out, bool equalsSign = false)
{
    using Char = typename Text::value_type;
    bool ok = true;
    out.reserve(cell.size());
    for (qsizetype i = from; i < cell.size(); ++i) {
        const Char c = cell.at(i);
        if (code(c) != '\\') {
            out += c;
            continue;
        }
        if (++i >= cell.size())
            return false;
        switch (code(cell.at(i))) {
        case '\\': out += Char('\\'); break;
        case 't': out += Char('\t'); break;
        case 'r': out += Char('\r'); break;
        case 'n': out += Char('\n'); break;
        case 'l': out += Char('<'); break;
        case 'e':
            // \e is read only in line values; in a cell it is a broken escape.
            if (!equalsSign) {
                ok = false;
                out += cell.at(i);
                break;
            }
            out += Char('=');
            break;
        case 'u':
            if constexpr (std::is_same_v<Text, QString>) {
                // "\u", one to six hex digits, ";": a character the code page
                // lacks. The character goes in as it is: no conversion that
                // would take a byte-order mark (U+FEFF) for one.
                const qsizetype end = cell.indexOf(QLatin1Char(';'), i + 1);
                uint value = 0;
                // The digits run from after "u" up to ";", one to six of them. A missing ";" makes
                // end -1 and fails this test.
                bool number = end > i + 1 && end - i <= 7;
                for (qsizetype d = i + 1; number && d < end; ++d) {
                    const int digit = hexDigit(cell.at(d));
                    number = digit >= 0;
                    value = value * 16 + uint(qMax(digit, 0));
                }
                if (number && value > 0 && value <= 0x10FFFF && !QChar::isSurrogate(value)) {
                    if (QChar::requiresSurrogates(value)) {
                        out += QChar(QChar::highSurrogate(value));
                        out += QChar(QChar::lowSurrogate(value));
                    } else {
                        out += QChar(char16_t(value));
                    }
                    // Setting i to the ";" lets the loop's ++i carry on after the escape.
                    i = end;
                    break;
                }
            }
            ok = false;
            out += cell.at(i);
            break;
        default:
            ok = false;
            out += cell.at(i);
        }
    }
    return ok;
}

} // namespace

QString unescapeCell(const QString& cell, bool* ok)
{
    if (ok)
        *ok = true;
    // Text without the mark is returned untouched and counts as whole.
    if (!cell.startsWith(kMark))
        return cell;
    QString out;
    const bool whole = unescapeInto(cell, kMark.size(), out);
    if (ok)
        *ok = whole;
    return out;
}

QString doubleText(double v, int significant)
{
    // Infinity and NaN give empty text.
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
    // With 15 digits, 1e-5 first prints as "1e-05": exponent -5 gives 19 decimals, and trimming
    // the zeros leaves "0.00001". 1e20 gets 0 decimals and prints all 21 digits.
    QString s = QString::number(v, 'g', significant);
    if (!s.contains(QLatin1Char('e')))
        return s;
    // Plain decimals instead of an exponent.
    const double r = s.toDouble();
    const int exponent = int(std::floor(std::log10(std::fabs(r))));
    const int decimals = qMax(0, significant - 1 - exponent);
    s = QString::number(r, 'f', decimals);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

// Tries 15, 16, then 17 significant digits and stops at the first that reads back as the same
// double: 0.1 stops at 15, while 0.1+0.2 needs 17 ("0.30000000000000004").
QString exactDoubleText(double v)
{
    QString s;
    for (int significant = 15; significant <= 17; ++significant) {
        s = doubleText(v, significant);
        if (s.toDouble() == v)
            break;
    }
    return s;
}

QString currencyText(double v)
{
    // Rounded to four decimals, then the trailing zeros and the point are dropped: 12.5 gives
    // "12.5" and 3 gives "3". A small negative that rounds to zero prints "-0" and becomes "0".
    QString s = QString::number(std::round(v * 10000.0) / 10000.0, 'f', 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

QString dateCellText(const QDateTime& dt)
{
    // The C locale keeps the digits and the AM/PM text fixed whatever the system locale is.
    const QLocale c = QLocale::c();
    // A value at midnight is written as the date alone, month and day without leading zeros.
    if (dt.time() == QTime(0, 0))
        return c.toString(dt.date(), QStringLiteral("M/d/yyyy"));
    return c.toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

// Tries the date forms first, then the forms with a time, and answers the database's text for the
// first that parses to a year from 1 to 9999; empty text when none does.
QString dateFromCell(const QString& cell)
{
    const QString t = cell.trimmed();
    const QLocale c = QLocale::c();
    // A date column holds the years 1 to 9999 (four digits).
    auto held = [](const QDate& d) { return d.isValid() && d.year() >= 1 && d.year() <= 9999; };
    static const char* const dateForms[] = {"M/d/yyyy", "yyyy-MM-dd"};
    for (const char* f : dateForms) {
        const QDate d = c.toDate(t, QLatin1String(f));
        if (held(d))
            return db::dateToText(d);
    }
    static const char* const timeForms[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",  "M/d/yyyy H:mm:ss",
                                            "M/d/yyyy H:mm",       "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                            "yyyy-MM-dd HH:mm"};
    for (const char* f : timeForms) {
        const QDateTime dt = c.toDateTime(t, QLatin1String(f));
        if (dt.isValid() && held(dt.date()))
            return db::dateTimeToText(dt);
    }
    return QString();
}

QString cellText(const QVariant& stored, catalog::Kind kind)
{
    using K = catalog::Kind;
    if (!stored.isValid() || stored.isNull())
        return QString();
    switch (kind) {
    // Booleans are stored as numbers, and any non-zero number reads as True.
    case K::Boolean:
        return stored.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case K::Byte:
    case K::Integer:
    case K::Long:
    case K::AutoIncrement:
        return QString::number(stored.toLongLong());
    case K::Single:
        // A Single keeps 7 significant digits; a Double keeps as many as it needs to read back
        // unchanged.
        return doubleText(stored.toDouble(), 7);
    case K::Double:
        return exactDoubleText(stored.toDouble());
    case K::Currency:
        return currencyText(stored.toDouble());
    case K::Date: {
        const QDateTime dt = db::textToDateTime(stored.toString());
        // A stored date text the database cannot read goes out as it is stored.
        return dt.isValid() ? dateCellText(dt) : stored.toString();
    }
    case K::Guid:
    case K::Text:
    case K::Memo:
        break;
    }
    return stored.toString();
}

// Keeps its own copy in held and points text at it, so the value outlives the bytes it was read
// from.
void CellValue::holdText(const QByteArray& t)
{
    held = t;
    setText(held);
}

QVariant CellValue::toVariant() const
{
    switch (type) {
    case Type::Null: break;
    case Type::Whole: return QVariant(whole);
    case Type::Real: return QVariant(real);
    case Type::Text: return QVariant(QString::fromUtf8(text));
    }
    // A Null cell gives a null QVariant typed as a string.
    return QVariant(QMetaType(QMetaType::QString));
}

namespace {

// Only blanks and tabs are trimmed; other white space stays part of the cell.
QByteArrayView trimmed(QByteArrayView t)
{
    while (!t.isEmpty() && (t.front() == ' ' || t.front() == '\t'))
        t = t.sliced(1);
    while (!t.isEmpty() && (t.back() == ' ' || t.back() == '\t'))
        t.chop(1);
    return t;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The number form of the file: an optional "-", digits and at most one "."
// with digits after it. fraction tells whether a "." was there.
bool isNumberForm(QByteArrayView t, bool* fraction)
{
    // "-12", "3.5" and ".5" pass; "5.", "-" and "1e5" fail, as the point must be followed by
    // digits and there must be some digit.
    qsizetype i = 0;
    if (i < t.size() && t.at(i) == '-')
        ++i;
    const qsizetype start = i;
    while (i < t.size() && isDigit(t.at(i)))
        ++i;
    const bool whole = i > start;
    *fraction = false;
    if (i < t.size() && t.at(i) == '.') {
        const qsizetype point = ++i;
        while (i < t.size() && isDigit(t.at(i)))
            ++i;
        if (i == point)
            return false;
        *fraction = true;
    } else if (!whole) {
        return false;
    }
    return i == t.size();
}

enum class Number { Ok, NotANumber, OutOfRange };

Number readReal(QByteArrayView t, double* out)
{
    bool fraction = false;
    if (!isNumberForm(t, &fraction))
        return Number::NotANumber;
    // The form check has already shut out exponents, hex and a leading "+", so from_chars sees
    // plain decimals only.
    const auto r = std::from_chars(t.data(), t.data() + t.size(), *out, std::chars_format::fixed);
    // A value too large for a double is out of range rather than not a number.
    if (r.ec == std::errc::result_out_of_range || !std::isfinite(*out))
        return Number::OutOfRange;
    return r.ec == std::errc() && r.ptr == t.data() + t.size() ? Number::Ok : Number::NotANumber;
}

Number readWhole(QByteArrayView t, qint64* out)
{
    bool fraction = false;
    if (!isNumberForm(t, &fraction))
        return Number::NotANumber;
    if (!fraction) {
        // Without a point, the digits go straight into qint64; anything from_chars refuses after
        // the form check is out of range.
        const auto r = std::from_chars(t.data(), t.data() + t.size(), *out);
        return r.ec == std::errc() ? Number::Ok : Number::OutOfRange;
    }
    double d = 0;
    const Number n = readReal(t, &d);
    if (n != Number::Ok)
        return n;
    // With a point the value is read as a double and rounded half away from zero: "2.5" gives 3
    // and "-2.5" gives -3. Beyond 9.0e18 it is refused, since qint64 ends near 9.22e18.
    if (std::fabs(d) > 9.0e18)
        return Number::OutOfRange;
    *out = qint64(std::llround(d));
    return Number::Ok;
}

// Reads up to max digits (at least one) from t at i.
bool digits(QByteArrayView t, qsizetype& i, int min, int max, int* value)
{
    // Stops at max digits or at the first non-digit; min and max both 4 demand a year of exactly
    // four digits.
    int n = 0;
    int v = 0;
    while (i < t.size() && n < max && isDigit(t.at(i))) {
        v = v * 10 + (t.at(i++) - '0');
        ++n;
    }
    *value = v;
    return n >= min;
}

bool at(QByteArrayView t, qsizetype& i, char c)
{
    if (i >= t.size() || t.at(i) != c)
        return false;
    ++i;
    return true;
}

// The written date form "M/d/yyyy" with " h:mm:ss AM" / " PM", read without
// the date parser (a shoot file holds a date for every membership); false
// when the text has another form.
bool writtenDate(QByteArrayView t, QByteArray* iso)
{
    qsizetype i = 0;
    int month = 0, day = 0, year = 0;
    if (!digits(t, i, 1, 2, &month) || !at(t, i, '/') || !digits(t, i, 1, 2, &day) || !at(t, i, '/')
        || !digits(t, i, 4, 4, &year))
        return false;
    if (!QDate::isValid(year, month, day))
        return false;
    int hour = 0, minute = 0, second = 0;
    if (i < t.size()) {
        // Minutes and seconds need two digits each, and t.size() - i != 2 demands exactly two
        // letters after the blank, the second one "M".
        if (!at(t, i, ' ') || !digits(t, i, 1, 2, &hour) || !at(t, i, ':') || !digits(t, i, 2, 2, &minute)
            || !at(t, i, ':') || !digits(t, i, 2, 2, &second) || !at(t, i, ' ') || t.size() - i != 2
            || (t.at(i + 1) != 'M') || hour < 1 || hour > 12 || minute > 59 || second > 59)
            return false;
        const char half = t.at(i);
        if (half != 'A' && half != 'P')
            return false;
        hour = hour % 12 + (half == 'P' ? 12 : 0);
    }
    // 24 bytes hold the longest form, 19 characters, and its closing NUL.
    char text[24];
    const int n = hour == 0 && minute == 0 && second == 0
                      ? std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day)
                      : std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                                      minute, second);
    *iso = QByteArray(text, n);
    return true;
}

// ASCII bytes read the same in Windows-1252 and UTF-8, so such a cell can be kept without
// converting it.
bool isAscii(QByteArrayView t)
{
    for (char c : t) {
        if (uchar(c) >= 0x80)
            return false;
    }
    return true;
}

// Reads the unescaped text of a non-empty cell.
bool convertCell(QByteArrayView cell, const CellRule& rule, CellValue& out, QString* why)
{
    using K = catalog::Kind;
    // A refusal reads as the column's name, a colon and the reason, for example "Price: not a
    // number".
    auto refuse = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(rule.column, reason);
        return false;
    };
    auto number = [&](Number n) {
        return refuse(n == Number::OutOfRange ? QStringLiteral("number out of range") : QStringLiteral("not a number"));
    };
    auto whole = [&](qint64 lo, qint64 hi) {
        qint64 v = 0;
        const Number n = readWhole(trimmed(cell), &v);
        if (n != Number::Ok)
            return number(n);
        if (v < lo || v > hi)
            return refuse(QStringLiteral("number out of range"));
        out.setWhole(v);
        return true;
    };
    switch (rule.kind) {
    case K::Boolean: {
        const QByteArrayView t = trimmed(cell);
        auto is = [&](const char* word) {
            return t.size() == qsizetype(qstrlen(word)) && qstrnicmp(t.data(), word, size_t(t.size())) == 0;
        };
        // The Boolean words match in any letter case: true, yes, 1 and -1 give 1; false, no and 0
        // give 0.
        if (is("true") || is("-1") || is("1") || is("yes"))
            out.setWhole(1);
        else if (is("false") || is("0") || is("no"))
            out.setWhole(0);
        else
            return refuse(QStringLiteral("not a Boolean"));
        return true;
    }
    case K::Byte:
    case K::Integer:
    case K::Long:
    case K::AutoIncrement: {
        // A kind for which the catalog gives no range falls back to a default-built WholeRange.
        const rules::WholeRange range = catalog::wholeRange(rule.kind).value_or(rules::WholeRange{});
        return whole(range.lo, range.hi);
    }
    case K::Single:
    case K::Double:
    case K::Currency: {
        double d = 0;
        const Number n = readReal(trimmed(cell), &d);
        if (n != Number::Ok)
            return number(n);
        // A Single is checked against float's largest finite value, so 1e39 is refused for a
        // Single column and taken for a Double.
        if (rule.kind == K::Single && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return refuse(QStringLiteral("number out of range"));
        out.setReal(d);
        return true;
    }
    case K::Date: {
        QByteArray iso;
        // The written form is read by hand first; any other form goes through dateFromCell, which
        // needs the text as a QString.
        if (!writtenDate(trimmed(cell), &iso)) {
            iso = dateFromCell(fromCp1252(cell.toByteArray())).toLatin1();
            if (iso.isEmpty())
                return refuse(QStringLiteral("not a date"));
        }
        // holdText, because iso is a local that ends with this call.
        out.holdText(iso);
        return true;
    }
    case K::Guid:
        if (!IsRecordKey(cell))
            return refuse(QStringLiteral("not a record key"));
        // A record key stays a view of the caller's bytes.
        out.setText(cell);
        return true;
    case K::Text:
    case K::Memo:
        break;
    }
    // One byte of the code page is one character.
    if (rule.kind == K::Text && rule.size > 0 && cell.size() > rule.size)
        return refuse(QStringLiteral("text longer than %1 characters").arg(rule.size));
    // Other bytes are decoded from Windows-1252 and held as UTF-8, the form toVariant reads text
    // in.
    if (isAscii(cell))
        out.setText(cell);
    else
        out.holdText(fromCp1252(cell.toByteArray()).toUtf8());
    return true;
}

} // namespace

bool readCell(QByteArrayView cell, const CellRule& rule, CellValue& out, QString* why)
{
    // A cell without the mark is converted straight from the file's bytes.
    if (!cell.startsWith(QByteArrayView(kMarkBytes)))
        return convertCell(cell, rule, out, why);
    if (cell.contains(QByteArrayView("\\u")) && (rule.kind == catalog::Kind::Text || rule.kind == catalog::Kind::Memo)) {
        // Characters the code page lacks: read as text, counted in characters.
        bool ok = false;
        const QString text = unescapeCell(fromCp1252(cell.toByteArray()), &ok);
        if (!ok) {
            if (why)
                *why = QStringLiteral("%1: a broken escape").arg(rule.column);
            return false;
        }
        if (rule.kind == catalog::Kind::Text && rule.size > 0 && rules::CharacterCount(text) > rule.size) {
            if (why)
                *why = QStringLiteral("%1: text longer than %2 characters").arg(rule.column).arg(rule.size);
            return false;
        }
        out.holdText(text.toUtf8());
        return true;
    }
    QByteArray text;
    // Other escaped cells are unescaped byte by byte after the two-byte mark, then converted like
    // plain cells.
    if (!unescapeInto(cell.toByteArray(), 2, text)) {
        if (why)
            *why = QStringLiteral("%1: a broken escape").arg(rule.column);
        return false;
    }
    if (!convertCell(text, rule, out, why))
        return false;
    // The value must not point into the unescaped copy, which goes now.
    if (out.type == CellValue::Type::Text && out.text.data() != out.held.constData())
        out.holdText(out.text.toByteArray());
    return true;
}

// Reads one text by a catalog column's rules, as a file's cell would be read; an invalid QVariant,
// with the reason in *why, when the text is refused.
QVariant storedValue(const QString& cell, const catalog::Column& column, QString* why)
{
    const CellRule rule{column.name, column.kind, column.size};
    // The value may point into the bytes it was read from: they stay until it is made.
    const QByteArray bytes = toCp1252(cell);
    CellValue value;
    if (!convertCell(bytes, rule, value, why))
        return QVariant();
    return value.toVariant();
}

namespace {
// The mark that opens an escaped line value, distinct from the cell mark.
const QString kLineMark = QStringLiteral("\\~");

// The text after the line's first "=" up to the next one or the end.
QString afterEquals(QByteArrayView line, bool* ok)
{
    const qsizetype eq = line.indexOf('=');
    *ok = eq >= 0;
    if (eq < 0)
        return QString();
    const qsizetype next = line.indexOf('=', eq + 1);
    return fromCp1252(line.sliced(eq + 1, (next < 0 ? line.size() : next) - eq - 1).toByteArray());
}
} // namespace

QString escapeLineValue(const QString& text)
{
    // Unlike cells, line values escape "=" and skip the "</" test.
    return needsEscape(text, kLineMark, false) ? escaped(text, kLineMark, true) : text;
}

QString unescapeLineValue(const QString& value, bool* ok)
{
    if (ok)
        *ok = true;
    if (!value.startsWith(kLineMark))
        return value;
    QString out;
    const bool whole = unescapeInto(value, kLineMark.size(), out, true);
    if (ok)
        *ok = whole;
    return out;
}

QString openingTagLine(const QString& tag) { return QLatin1Char('<') + tag + QLatin1Char('>'); }
QString closingTagLine(const QString& tag) { return QStringLiteral("</") + tag + QLatin1Char('>'); }

// Every angle bracket is dropped: "<Shoot>" gives "Shoot", while a closing line keeps its "/".
QByteArray tagOfLine(QByteArrayView line)
{
    QByteArray tag = line.toByteArray();
    return tag.replace("<", "").replace(">", "");
}

bool closesBlock(QByteArrayView line, QByteArrayView tag)
{
    // The length test makes the match exact: "</Agg>" closes the Agg block, but "</AggType>" and
    // "</Agg> " do not.
    return line.size() == tag.size() + 3 && line.startsWith("</") && line.endsWith('>')
           && line.sliced(2, tag.size()) == tag;
}

// A content line holding "</" anywhere is skipped, not only a closing tag.
bool isSkippedContent(QByteArrayView line) { return line.contains("</"); }

QString nameLine(const QString& key, const QString& name)
{
    return key + QLatin1Char('=') + escapeLineValue(name);
}

QString nameOfLine(QByteArrayView line, bool* ok, bool* whole)
{
    return unescapeLineValue(afterEquals(line, ok), whole);
}

QString searchFieldsLine(const QStringList& fields)
{
    // The field names are joined by commas as they are, without escaping.
    return QStringLiteral("searchfields=") + fields.join(QLatin1Char(','));
}

QStringList searchFieldsOfLine(QByteArrayView line, bool* ok)
{
    const QString fields = afterEquals(line, ok);
    // An empty value gives no fields, not one empty field.
    return fields.isEmpty() ? QStringList() : fields.split(QLatin1Char(','));
}

QString propertyLine(const QString& key, const QString& value)
{
    return key + QLatin1Char('=') + escapeLineValue(value);
}

// Finds the first line whose key matches in any letter case, blanks around it ignored. Empty text
// when none does, with *whole left true.
QString propertyOfLines(const QList<QByteArrayView>& lines, const QString& key, bool* whole)
{
    if (whole)
        *whole = true;
    const QString want = key.trimmed().toLower();
    for (const QByteArrayView bytes : lines) {
        const QString l = fromCp1252(bytes.toByteArray());
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0 || l.left(eq).trimmed().toLower() != want)
            continue;
        const qsizetype next = l.indexOf(QLatin1Char('='), eq + 1);
        return unescapeLineValue(l.mid(eq + 1, next < 0 ? -1 : next - eq - 1).trimmed(), whole);
    }
    return QString();
}

// The column names are joined by tabs as they are, without escaping.
QString headerLine(const QStringList& columns) { return columns.join(QLatin1Char('\t')); }

QStringList columnsOfHeader(QByteArrayView line) { return fromCp1252(line.toByteArray()).split(QLatin1Char('\t')); }

// Each cell is escaped on its own, and an escaped cell holds no raw tab, so cutting the line at
// every tab gives back the cells.
QString rowLine(const QStringList& cellTexts)
{
    QString line;
    for (qsizetype i = 0; i < cellTexts.size(); ++i) {
        if (i > 0)
            line += QLatin1Char('\t');
        line += escapeCell(cellTexts.at(i));
    }
    return line;
}

void splitRowLine(QByteArrayView line, QList<QByteArrayView>& cells)
{
    // A line with n tabs gives n+1 cells, and an empty line gives one empty cell; the cells are
    // views into line.
    cells.clear();
    qsizetype from = 0;
    for (;;) {
        const qsizetype tab = line.indexOf('\t', from);
        if (tab < 0) {
            cells << line.sliced(from);
            return;
        }
        cells << line.sliced(from, tab - from);
        from = tab + 1;
    }
}

const FileFormat& shootFileFormat()
{
    using R = BlockRows;
    // Built once on first call and kept. Each entry names a table with the key columns of its
    // search fields, joined by commas.
    static const FileFormat f{
        QStringLiteral("Vorlane Shoot Export"),
        true,
        {{"Org", "gOrgKey", false, R::NamedBy, "Shoot"},
         {"Region", "gRegionKey", false, R::NamedBy, "Shoot"},
         {"Range", "gRangeKey", false, R::NamedBy, "Shoot"},
         {"Shooter", "gShooterKey", false, R::NamedBy, "Matches", true},
         {"Shooter_Org", "gShooterKey,gOrgKey", false, R::OfBlock, "Shooter", true},
         {"ShooterAddress", "gShooterKey", false, R::OfBlock, "Shooter", true},
         {"Shoot", "gShootKey", false, R::Shoot, nullptr, false, {}, "Name"},
         {"AggType", "gAggTypeKey", false, R::NamedBy, "Agg"},
         {"Agg", "gAggKey", false, R::OfShoot},
         {"ComboAgg", "gComboAggKey", false, R::OfShoot},
         {"ComboAgg_Agg", "gComboAggKey,gAggKey", false, R::OfShoot},
         {"Matches", "gAggKey,gShooterKey", false, R::OfShoot},
         {"Equipment", "gEquipmentKey,gComboAggKey", false, R::OfShoot},
         {"TeamType", "gTeamTypeKey", true},
         {"Team", "gTeamKey", false, R::OfShoot},
         {"TeamShooter", "gTeamShooterKey", false, R::OfShoot, nullptr, false,
          {"gTeamShooterKey", "gTeamKey", "gShooterKey"}},
         {"CashOption", "gCashOptionKey", true, R::OfShoot, nullptr, false,
          {"gCashOptionKey", "gShootKey", "gShooterKey"}}}};
    return f;
}

const FileFormat& shooterFileFormat()
{
    static const FileFormat f{QStringLiteral("Vorlane Shooter Export"),
                              false,
                              {{"Org", "gOrgKey"},
                               {"Region", "gRegionKey"},
                               {"Shooter", "gShooterKey"},
                               {"Shooter_Org", "gShooterKey,gOrgKey"},
                               {"ShooterAddress", "gShooterKey", false, BlockRows::Every, nullptr, true}}};
    return f;
}

const FormatBlock* FileFormat::block(const QString& table) const
{
    // The table name is matched in any letter case; nullptr when the format has no block for it.
    for (const FormatBlock& b : blocks) {
        if (table.compare(QLatin1String(b.table), Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

namespace {
bool isShootTable(const QString& table) { return table.compare(QLatin1String("Shoot"), Qt::CaseInsensitive) == 0; }

// The block of the shoot's rows that the table's rows belong to.
bool ownsRows(const FileFormat& format, const QString& table)
{
    // True for the Shoot block and for blocks of the shoot's own rows.
    const FormatBlock* b = format.block(table);
    return b && (b->rows == BlockRows::OfShoot || b->rows == BlockRows::Shoot);
}
} // namespace

QString singleKey(const QString& table)
{
    // Empty text when the table is unknown or its primary key has more than one column.
    const catalog::Table* t = catalog::table(table);
    return t && t->primaryKey.size() == 1 ? t->primaryKey.first() : QString();
}

QList<ShootLink> shootLinks(const FileFormat& format, const FormatBlock& block)
{
    QList<ShootLink> links;
    if (block.rows == BlockRows::Shoot) {
        links << ShootLink{singleKey(QString::fromLatin1(block.table)), QString()};
        return links;
    }
    if (block.rows != BlockRows::OfShoot)
        return links;
    const catalog::Table& t = catalog::requireTable(QString::fromLatin1(block.table));
    for (const catalog::Relation& r : t.relations) {
        if (isShootTable(r.parentTable))
            links << ShootLink{r.column, QString()};
        else if (ownsRows(format, r.parentTable))
            links << ShootLink{r.column, catalog::requireTable(r.parentTable).name};
    }
    return links;
}

QString joinsToShoot(const FileFormat& format, const FormatBlock& block, const QString& join, QString* shootColumn)
{
    QString joins;
    QString table = QString::fromLatin1(block.table);
    const FormatBlock* b = &block;
    for (;;) {
        const QList<ShootLink> links = shootLinks(format, *b);
        // A block with no link cannot be joined to a shoot, and the query could not be built.
        if (links.isEmpty())
            raise(err::DatabaseFailure, QStringLiteral("The rows of %1 do not belong to a shoot").arg(table));
        // Only the first link is followed at each step.
        const ShootLink& l = links.first();
        if (l.parent.isEmpty()) {
            *shootColumn = table + QLatin1Char('.') + l.column;
            return joins;
        }
        const catalog::Relation* r = nullptr;
        for (const catalog::Relation& rel : catalog::requireTable(table).relations) {
            if (rel.column == l.column && rel.parentTable == l.parent)
                r = &rel;
        }
        // Each hop to a parent P adds " <join> P ON P.<parent column> = <table>.<column>", and the
        // walk goes on from P's block until a link names the shoot's own column.
        joins += QStringLiteral(" %1 %2 ON %2.%3 = %4.%5").arg(join, l.parent, r->parentColumn, table, l.column);
        table = l.parent;
        b = format.block(table);
    }
}

// For a NamedBy block, the columns of every other shoot-owned block that refer to its table,
// skipping the block named in by; other kinds of block get none.
QList<NamingColumn> namingColumns(const FileFormat& format, const FormatBlock& block)
{
    QList<NamingColumn> out;
    if (block.rows != BlockRows::NamedBy)
        return out;
    const QString table = QString::fromLatin1(block.table);
    for (const FormatBlock& b : format.blocks) {
        if (b.rows != BlockRows::OfShoot || QLatin1String(b.table) == QLatin1String(block.by))
            continue;
        for (const catalog::Relation& r : catalog::requireTable(QString::fromLatin1(b.table)).relations) {
            if (r.parentTable.compare(table, Qt::CaseInsensitive) == 0)
                out << NamingColumn{QString::fromLatin1(b.table), r.column};
        }
    }
    return out;
}

// True when some block reaches the shoot through this table; the name is matched in any letter
// case.
bool isLinkParent(const FileFormat& format, const QString& table)
{
    for (const FormatBlock& b : format.blocks) {
        for (const ShootLink& l : shootLinks(format, b)) {
            if (l.parent.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace vl::exchange
