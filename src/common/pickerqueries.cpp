/*
 * Supplies the record pickers' row sources. Three list every row of one table, each given as the
 * table, its key column and an order-by list. One lists a shoot's aggs through an inner join,
 * binding the shoot key to its single placeholder.
 */
#include "common/pickerqueries.h"

namespace vl {

TablePickSource ShootPickSource()
{
    return {QStringLiteral("Shoot"), QStringLiteral("gShootKey"), QStringLiteral("StartDate DESC")};
}

TablePickSource OrgPickSource()
{
    return {QStringLiteral("Org"), QStringLiteral("gOrgKey"), QStringLiteral("Abbrev")};
}

TablePickSource RangePickSource()
{
    return {QStringLiteral("Range"), QStringLiteral("gRangeKey"), QStringLiteral("RangeName")};
}

QueryPickSource ShootAggsPickSource(const QString& gShootKey)
{
    return {QStringLiteral("SELECT AggType.Description, AggType.Distance, AggType.Shots, Agg.gAggKey "
                           "FROM AggType INNER JOIN Agg ON AggType.gAggTypeKey = Agg.gAggTypeKey "
                           "WHERE Agg.gShootKey = ? ORDER BY Agg.AggDate, AggType.Description"),
            QStringLiteral("gAggKey"),
            {gShootKey}};
}

} // namespace vl
