/*
 * Checks single values against the column rules that the editors and the exchange-file readers
 * share, and tells which rule a table's column follows. CheckOf tests the rules fixed by name
 * (Agg.MatchCount and the Matches group and agg columns) before it asks the catalog for the
 * column's kind, so those columns never come back as Text. IsBuiltInRow and References both read
 * lists from the catalog; References builds its list on the first call and answers that same list
 * for the rest of the run.
 */
#include "common/columnrules.h"

#include "db/catalog.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace vl::rules {

bool IsMatchCount(double count)
{
    // NaN fails every comparison and so is refused; the trunc test refuses fractions, so 2.5 fails
    // while 8.0 passes.
    return count >= 1 && count <= 8 && count == std::trunc(count);
}

QString MatchCountFault(double count)
{
    return IsMatchCount(count) ? QString() : QStringLiteral("must be a whole number from 1 to 8");
}

QString FileGroupFault(double group)
{
    if (!std::isfinite(group))
        return QStringLiteral("is not a number");
    return group < 0 ? QStringLiteral("may not be below 0") : QString();
}

QString AggValueFault(double agg, const std::array<std::optional<double>, 9>& groups)
{
    // NaN and infinity fall in here as well and get the same words as a negative value.
    if (!std::isfinite(agg) || agg < 0)
        return QStringLiteral("may not be below 0");
    // The warm-up never counts here, but a value stored by another program
    // may have counted it: the bound takes it in.
    double sum = 0;
    for (const std::optional<double>& g : groups)
        sum += g.value_or(0.0) / 9.0; // a sum that cannot overflow
    const double most = sum * 9.0 * 100.0;
    // Example: groups 0.2 and 0.3 with the rest empty give a bound of 50, so an agg of 50 passes
    // and 51 fails; with no groups the bound is 0 and any positive agg fails. The 1e-12 margin
    // lets a value at the bound pass despite rounding in the divide and multiply.
    if (agg > most * (1.0 + 1e-12))
        return QStringLiteral("is more than the row's groups can give");
    return QString();
}

std::optional<WholeRange> WholeRangeOf(catalog::Kind kind)
{
    switch (kind) {
    case catalog::Kind::Byte: return WholeRange{0, std::numeric_limits<quint8>::max()};
    case catalog::Kind::Integer:
        return WholeRange{std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
    case catalog::Kind::Long:
    case catalog::Kind::AutoIncrement:
        return WholeRange{std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
    default: break;
    }
    return std::nullopt;
}

Check CheckOf(const QString& table, const QString& column)
{
    auto is = [](const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    if (is(table, "Agg") && is(column, "MatchCount"))
        return Check::MatchCount;
    if (is(table, "Matches")) {
        // The anchors make the whole name match, so Match0 to Match8 qualify in any case, while
        // Match9 or Match10 do not.
        static const QRegularExpression group(QStringLiteral("\\AMatch[0-8]\\z"),
                                              QRegularExpression::CaseInsensitiveOption);
        if (group.match(column).hasMatch())
            return Check::Group;
        if (is(column, "Agg"))
            return Check::AggValue;
    }
    const catalog::Column* c = catalog::column(table, column);
    // A column the catalog does not know follows no rule.
    if (!c)
        return Check::None;
    switch (c->kind) {
    case catalog::Kind::Text: return Check::Text;
    case catalog::Kind::Memo: return Check::LongText;
    default: break;
    }
    return Check::None;
}

bool IsBuiltInRow(const QString& table, const QString& key)
{
    const QList<catalog::BuiltInRow>* rows = nullptr;
    if (table.compare(QLatin1String("AggType"), Qt::CaseInsensitive) == 0)
        rows = &catalog::aggTypeRows();
    else if (table.compare(QLatin1String("TeamType"), Qt::CaseInsensitive) == 0)
        rows = &catalog::teamTypeRows();
    if (!rows)
        return false;
    for (const catalog::BuiltInRow& r : *rows) {
        // The key is matched against the first value of each built-in row.
        if (r.values.first().toString().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

const QList<Reference>& References()
{
    static const QList<Reference> all = [] {
        QList<Reference> out;
        for (const catalog::Table& t : catalog::tables()) {
            // Only exchanged tables contribute their relations.
            if (!t.exchanged)
                continue;
            for (const catalog::Relation& r : t.relations)
                out << Reference{t.name, r.column, r.parentTable};
        }
        return out;
    }();
    return all;
}

} // namespace vl::rules
