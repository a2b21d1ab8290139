/*
 * Rounds numbers half to even by working on their decimal text, not their binary value.
 * FormatDecimalsHalfEven splits the text into whole and fraction, keeps the wanted digits, decides
 * the round-up from the dropped digits, and carries through the digit string. RoundHalfEven reads
 * that text back as a double. roundHalfEvenSql exposes RoundHalfEven to SQLite, and
 * RegisterRoundHalfEvenFunction installs it on the open connection handle, so it must be called
 * after that connection exists.
 */
#include "scoring/evenrounding.h"

#include "common/decimals.h"
#include "platform/connection.h"

#include <QLocale>
#include <cmath>
#include <sqlite3.h>

namespace vl {

QString FormatDecimalsHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return {};
    if (decimals < 0)
        decimals = 0;
    // The 15-digit decimal form, written out in full (no rounding at 40
    // decimals for any value that matters here).
    const QString text = FormatDecimals(value, 40, true);
    if (text.isEmpty())
        return {};
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QString body = negative ? text.mid(1) : text;
    const qsizetype point = body.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? body : body.left(point);
    const QString fraction = point < 0 ? QString() : body.mid(point + 1);

    // The kept digits without the point: whole digits plus the first decimals of the fraction,
    // padded with zeros; e.g. 1.5 at 3 decimals gives "1500".
    QString digits = whole + fraction.left(decimals).leftJustified(decimals, QLatin1Char('0'));
    const QString dropped = fraction.mid(decimals);
    bool up = false;
    if (!dropped.isEmpty()) {
        const QChar first = dropped[0];
        bool restZero = true;
        for (qsizetype i = 1; i < dropped.size(); ++i)
            if (dropped[i] != u'0')
                restZero = false;
        // An exact half (a 5 with only zeros after) rounds up only when the last kept digit is
        // odd; e.g. 1.09375 keeps "10937", and 7 is odd, so it becomes 1.0938, while 1.03125 keeps
        // "10312" and stays 1.0312.
        if (first > u'5' || (first == u'5' && !restZero))
            up = true;
        else if (first == u'5')
            up = (digits.back().unicode() - u'0') % 2 == 1;
    }
    if (up) {
        qsizetype k = digits.size() - 1;
        // Adds one with carry from the right; "999" becomes "000", then a leading 1 is prepended,
        // giving "1000".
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
    // The whole part is what remains after the last decimals digits; leading zeros left by the
    // padding are removed, but one 0 is kept.
    QString w = digits.left(digits.size() - decimals);
    while (w.size() > 1 && w[0] == u'0')
        w.remove(0, 1);
    if (w.isEmpty())
        w = QStringLiteral("0");
    QString out = w;
    if (decimals > 0)
        out += QLatin1Char('.') + digits.right(decimals);
    bool zero = true;
    for (const QChar c : digits)
        if (c != u'0')
            zero = false;
    // A negative value that rounds to all zeros loses its sign, so -0.001 at 2 decimals gives
    // "0.00".
    if (negative && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

double RoundHalfEven(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // The C locale reads the '.' point whatever the system locale is.
    return QLocale::c().toDouble(FormatDecimalsHalfEven(value, decimals));
}

namespace {

void roundHalfEvenSql(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    if (argc < 1 || sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // With one argument, rounding is to whole numbers; a text or integer value is converted to
    // double by SQLite.
    const int decimals = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(context, RoundHalfEven(sqlite3_value_double(argv[0]), decimals));
}

} // namespace

void RegisterRoundHalfEvenFunction()
{
    sqlite3* h = db::handle();
    if (!h)
        raise(err::ObjectClosed, QStringLiteral("Operation is not allowed when the object is closed."));
    // Registers both the one- and two-argument forms; SQLITE_DETERMINISTIC lets SQLite treat equal
    // inputs as equal results.
    for (int argc : {1, 2}) {
        const int rc = sqlite3_create_function_v2(h, "RoundHalfEven", argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                                  nullptr, &roundHalfEvenSql, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            raise(err::DatabaseFailure, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

} // namespace vl
