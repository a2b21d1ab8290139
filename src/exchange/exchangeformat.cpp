// The text layer of the exchange files.
#include "exchange/exchangeformat.h"

#include "platform/connection.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>

#include <array>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <limits>

namespace vl::exchange {

namespace {

// One converter each way, opened on first use and kept for the thread.
class Iconv {
public:
    Iconv(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Iconv()
    {
        if (valid())
            iconv_close(m_cd);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;
    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts in; on a sequence the target cannot hold, calls bad with the
    // remaining input and appends what it answers, skipping the bytes it says.
    template<typename Bad>
    QByteArray run(const QByteArray& in, Bad bad)
    {
        QByteArray out;
        out.resize(in.size() * 3 + 16);
        char* src = const_cast<char*>(in.constData());
        size_t srcLeft = size_t(in.size());
        char* dst = out.data();
        size_t dstLeft = size_t(out.size());
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        while (srcLeft > 0) {
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            if (r != size_t(-1))
                break;
            if (errno == E2BIG) {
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
            if (dstLeft < size_t(repl.size()) + 1) {
                out.resize(out.size() * 2 + repl.size());
                dst = out.data() + used;
                dstLeft = size_t(out.size() - used);
            }
            memcpy(dst, repl.constData(), size_t(repl.size()));
            dst += repl.size();
            dstLeft -= size_t(repl.size());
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
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* d = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            d[i] = QChar(table[uchar(bytes.at(i))]);
        return out;
    }
    thread_local Iconv cd("UTF-8", "CP1252");
    if (!cd.valid())
        raise(err::FileIo, QStringLiteral("The Windows-1252 converter is not available"));
    return QString::fromUtf8(cd.run(bytes, [](const unsigned char* p, size_t, int* skip) {
        *skip = 1;
        return QString(QChar(*p)).toUtf8();
    }));
}

namespace {
const QString kMark = QStringLiteral("\\=");
}

QString escapeCell(const QString& text)
{
    const bool needed = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r'))
                        || text.contains(QLatin1Char('\n')) || text.contains(QLatin1String("</"))
                        || text.startsWith(kMark);
    if (!needed)
        return text;
    QString out = kMark;
    out.reserve(text.size() + 8);
    for (QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '<': out += QLatin1String("\\l"); break;
        default: out += c;
        }
    }
    return out;
}

QString unescapeCell(const QString& cell, bool* ok)
{
    if (ok)
        *ok = true;
    if (!cell.startsWith(kMark))
        return cell;
    QString out;
    out.reserve(cell.size());
    for (qsizetype i = kMark.size(); i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= cell.size()) {
            if (ok)
                *ok = false;
            return out;
        }
        switch (cell.at(i).unicode()) {
        case '\\': out += QLatin1Char('\\'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'l': out += QLatin1Char('<'); break;
        default:
            if (ok)
                *ok = false;
            out += cell.at(i);
        }
    }
    return out;
}

QString doubleText(double v, int significant)
{
    if (!std::isfinite(v))
        return QString();
    if (v == 0)
        return QStringLiteral("0");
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

QString currencyText(double v)
{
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
    const QLocale c = QLocale::c();
    if (dt.time() == QTime(0, 0))
        return c.toString(dt.date(), QStringLiteral("M/d/yyyy"));
    return c.toString(dt, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}

QString dateFromCell(const QString& cell)
{
    const QString t = cell.trimmed();
    const QLocale c = QLocale::c();
    static const char* const dateForms[] = {"M/d/yyyy", "yyyy-MM-dd"};
    for (const char* f : dateForms) {
        const QDate d = c.toDate(t, QLatin1String(f));
        if (d.isValid())
            return db::dateToText(d);
    }
    static const char* const timeForms[] = {"M/d/yyyy h:mm:ss AP", "M/d/yyyy h:mm AP",  "M/d/yyyy H:mm:ss",
                                            "M/d/yyyy H:mm",       "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss",
                                            "yyyy-MM-dd HH:mm"};
    for (const char* f : timeForms) {
        const QDateTime dt = c.toDateTime(t, QLatin1String(f));
        if (dt.isValid())
            return db::dateTimeToText(dt);
    }
    return QString();
}

bool isRecordKey(const QString& text)
{
    static const QRegularExpression re(QStringLiteral(
        "\\A\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\\}\\z"));
    return re.match(text).hasMatch();
}

QString cellText(const QVariant& stored, catalog::Kind kind)
{
    using K = catalog::Kind;
    if (!stored.isValid() || stored.isNull())
        return QString();
    switch (kind) {
    case K::Boolean:
        return stored.toLongLong() != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case K::Byte:
    case K::Integer:
    case K::Long:
    case K::AutoIncrement:
        return QString::number(stored.toLongLong());
    case K::Single:
        return doubleText(stored.toDouble(), 7);
    case K::Double:
        return doubleText(stored.toDouble(), 15);
    case K::Currency:
        return currencyText(stored.toDouble());
    case K::Date: {
        const QDateTime dt = db::textToDateTime(stored.toString());
        return dt.isValid() ? dateCellText(dt) : stored.toString();
    }
    case K::Guid:
    case K::Text:
    case K::Memo:
        break;
    }
    return stored.toString();
}

QVariant storedValue(const QString& cell, const catalog::Column& column, QString* why)
{
    using K = catalog::Kind;
    const QLocale c = QLocale::c();
    auto refuse = [&](const QString& reason) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(column.name, reason);
        return QVariant();
    };
    auto whole = [&](qint64 lo, qint64 hi) -> QVariant {
        bool ok = false;
        qint64 n = cell.trimmed().toLongLong(&ok);
        if (!ok) {
            const double d = c.toDouble(cell.trimmed(), &ok);
            if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e18)
                return refuse(QStringLiteral("not a number"));
            n = qint64(std::llround(d));
        }
        if (n < lo || n > hi)
            return refuse(QStringLiteral("number out of range"));
        return QVariant(n);
    };
    switch (column.kind) {
    case K::Boolean: {
        const QString t = cell.trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("-1") || t == QLatin1String("1")
            || t == QLatin1String("yes"))
            return QVariant(qint64(1));
        if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"))
            return QVariant(qint64(0));
        return refuse(QStringLiteral("not a Boolean"));
    }
    case K::Byte:
        return whole(0, 255);
    case K::Integer:
        return whole(-32768, 32767);
    case K::Long:
    case K::AutoIncrement:
        return whole(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    case K::Single:
    case K::Double:
    case K::Currency: {
        bool ok = false;
        const double d = c.toDouble(cell.trimmed(), &ok);
        if (!ok || !std::isfinite(d))
            return refuse(QStringLiteral("not a number"));
        if (column.kind == K::Single && std::fabs(d) > double(std::numeric_limits<float>::max()))
            return refuse(QStringLiteral("number out of range"));
        return QVariant(d);
    }
    case K::Date: {
        const QString iso = dateFromCell(cell);
        if (iso.isEmpty())
            return refuse(QStringLiteral("not a date"));
        return QVariant(iso);
    }
    case K::Guid:
        if (!isRecordKey(cell))
            return refuse(QStringLiteral("not a record key"));
        return QVariant(cell);
    case K::Text:
        if (column.size > 0 && cell.size() > column.size)
            return refuse(QStringLiteral("text longer than %1 characters").arg(column.size));
        return QVariant(cell);
    case K::Memo:
        break;
    }
    return QVariant(cell);
}

} // namespace vl::exchange
