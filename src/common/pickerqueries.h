#pragma once
// What the main window's record pickers list: the rows, their order and the
// key each answers. The window adds the prompt, the title and the column
// captions.
#include <QString>
#include <QVariantList>

namespace vl {

// A picker over every row of a table.
struct TablePickSource {
    QString table;
    QString keyField;
    QString order; // an order-by list
};

// A picker over a query; params are bound to its "?" placeholders.
struct QueryPickSource {
    QString sql;
    QString keyField;
    QVariantList params;
};

// Shoots, newest first.
TablePickSource ShootPickSource();
// Organizations by abbreviation.
TablePickSource OrgPickSource();
// Ranges by name.
TablePickSource RangePickSource();
// The shoot's aggs as Description, Distance, Shots (of the agg type) and
// gAggKey, by agg date and then description. An agg without an agg type is
// not listed.
QueryPickSource ShootAggsPickSource(const QString& gShootKey);

} // namespace vl
