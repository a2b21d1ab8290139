/*
 * Serves the range window. OpenRange reopens a keyset recordset on one range or on the whole
 * table, CurrentRangeKey reads its current row, and the bench functions serve the bench box.
 * DeleteRange hands its in-use check and its warning to the organisation code.
 */
#include "setup/rangedata.h"

#include "common/columnrules.h"
#include "setup/orgdata.h"

namespace vl::rangedata {

void OpenRange(Recordset& range, const QString& rangeKey)
{
    range.close();
    if (rangeKey.isEmpty())
        range.open(QStringLiteral("SELECT * FROM Range"), {}, CursorType::Keyset, LockType::Optimistic);
    else
        range.open(QStringLiteral("SELECT * FROM Range WHERE gRangeKey = ?"), {rangeKey}, CursorType::Keyset,
                   LockType::Optimistic);
}

QString CurrentRangeKey(const Recordset& range)
{
    if (!range.isOpen() || range.bof() || range.eof())
        return {};
    return range.text(QStringLiteral("gRangeKey"));
}

long long BenchCountOf(const QString& text)
{
    int i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    long long n = 0;
    // Only ASCII digits count, since isDigit also accepts digits of other scripts. Reading stops
    // at the first other character: "  12ab" gives 12 and "-3" gives 0.
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        n = n * 10 + (text[i].unicode() - '0');
        // n is at most 10^9 before each step, so it stays below 10^10 + 10 and cannot overflow.
        if (n > 1000000000LL)
            break; // far past anything the column holds
    }
    return n;
}

int BenchesMaxLength()
{
    return rules::WholeDigits(QStringLiteral("Range"), QStringLiteral("Benches"));
}

bool DeleteRange(Recordset& range)
{
    const QString what = QStringLiteral("range ") + range.text(QStringLiteral("RangeName"));
    return orgdata::DeleteUnlessInUse(range, orgdata::RangeInUse(range.text(QStringLiteral("gRangeKey"))), what);
}

} // namespace vl::rangedata
