#pragma once
// Compares the open database with the layout description, and dumps a
// database's schema and rows for before/after comparisons.
#include "db/catalog.h"
#include "platform/connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace schematest {

using namespace vl;

// Each result row becomes one string of its columns joined by '|', with SQL NULL written as <null>
// so that it differs from empty text. For example, a row (1, NULL, 'a') gives "1|<null>|a". Rows
// keep the order the query returns them in.
inline QStringList queryStrings(const QString& sql, const QVariantList& params = {})
{
    QStringList out;
    QSqlQuery q = db::exec(sql, params);
    while (q.next()) {
        QStringList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Differences between the live table and its description; empty when equal.
inline QStringList tableDifferences(const catalog::Table& t)
{
    QStringList diffs;
    // An empty column list is taken to mean the table does not exist, since an existing table has
    // at least one column, so the check stops with that single message.
    const QList<catalog::LiveColumn> live = catalog::liveColumns(t.name);
    if (live.isEmpty())
        return {t.name + QStringLiteral(": table missing")};
    // A count mismatch is reported, but the loop below still compares every overlapping position,
    // so one inserted column usually also shows name differences at the positions after it.
    if (live.size() != t.columns.size())
        diffs << QStringLiteral("%1: %2 columns, expected %3").arg(t.name).arg(live.size()).arg(t.columns.size());
    for (int i = 0; i < qMin(live.size(), t.columns.size()); ++i) {
        const catalog::LiveColumn& l = live[i];
        const catalog::Column& c = t.columns[i];
        // Each message names the described column and its position, then gives the live value that
        // was found.
        const QString at = QStringLiteral("%1.%2 (position %3)").arg(t.name, c.name).arg(i);
        if (l.name != c.name)
            diffs << at + QStringLiteral(": found ") + l.name;
        if (l.kind != c.kind)
            diffs << at + QStringLiteral(": kind ") + catalog::kindName(l.kind);
        if (l.size != c.size)
            diffs << at + QStringLiteral(": size %1").arg(l.size);
        if (l.required != c.required)
            diffs << at + QStringLiteral(": required %1").arg(l.required);
        // The engine reports an expression default without its parentheses.
        auto bare = [](QString d) {
            if (d.startsWith(QLatin1Char('(')) && d.endsWith(QLatin1Char(')')))
                d = d.mid(1, d.size() - 2);
            return d;
        };
        if (bare(l.defaultSql) != bare(c.defaultSql))
            diffs << at + QStringLiteral(": default ") + l.defaultSql;
    }
    // Primary key.
    QStringList pk;
    for (const QString& r : queryStrings(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk > 0 ORDER BY pk"),
                                         {t.name}))
        pk << r;
    if (pk != t.primaryKey)
        diffs << t.name + QStringLiteral(": primary key ") + pk.join(QLatin1Char(','));
    // Plain indexes (those made by CREATE INDEX).
    QStringList liveIx;
    // Origin 'c' keeps only indexes made by CREATE INDEX and leaves out the automatic ones behind
    // PRIMARY KEY and UNIQUE. Ordering by name lines the list up with the sorted wanted list.
    for (const QString& name : queryStrings(
             QStringLiteral("SELECT name FROM pragma_index_list(?) WHERE origin = 'c' ORDER BY name"), {t.name})) {
        const QStringList cols =
            queryStrings(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {name});
        // The unique flag takes a second query per index; "unique" is quoted because it is an SQL
        // keyword.
        const bool unique =
            queryStrings(QStringLiteral("SELECT \"unique\" FROM pragma_index_list(?) WHERE name = ?"), {t.name, name})
                .value(0) == QLatin1String("1");
        liveIx << name + QLatin1Char('(') + cols.join(QLatin1Char(',')) + (unique ? QStringLiteral(") unique")
                                                                                 : QStringLiteral(")"));
    }
    // The wanted list uses the same name(column) form and is sorted, so the two lists line up by
    // index name.
    QStringList wantIx;
    for (const catalog::Index& ix : t.indexes)
        wantIx << ix.name + QLatin1Char('(') + ix.column + QLatin1Char(')');
    wantIx.sort();
    if (liveIx != wantIx)
        diffs << t.name + QStringLiteral(": indexes ") + liveIx.join(QLatin1Char(' '));
    // Relations.
    QStringList liveRel = queryStrings(
        QStringLiteral("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?) ORDER BY \"from\""),
        {t.name});
    // Each live entry reads from|table|to|on_delete, as queryStrings joins them. Both sides are
    // sorted whole, so the order of relations in the description does not matter.
    liveRel.sort();
    QStringList wantRel;
    const QString sql =
        queryStrings(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {t.name})
            .value(0);
    for (const catalog::Relation& r : t.relations) {
        // Any OnDelete other than Cascade is expected as RESTRICT, the spelling the engine reports
        // in on_delete.
        wantRel << QStringList{r.column, r.parentTable, r.parentColumn,
                               r.onDelete == catalog::OnDelete::Cascade ? QStringLiteral("CASCADE")
                                                                        : QStringLiteral("RESTRICT")}
                       .join(QLatin1Char('|'));
        if (!sql.contains(QStringLiteral("CONSTRAINT ") + r.name + QLatin1Char(' ')))
            diffs << t.name + QStringLiteral(": relation not named ") + r.name;
    }
    wantRel.sort();
    if (liveRel != wantRel)
        diffs << t.name + QStringLiteral(": relations ") + liveRel.join(QLatin1Char(' '));
    return diffs;
}

// Every difference between the open database and the whole description.
inline QStringList schemaDifferences()
{
    QStringList diffs;
    QStringList want;
    // FirstUse tables are neither checked nor expected, so if one exists it shows up in the
    // table-name difference below.
    for (const catalog::Table& t : catalog::tables()) {
        if (t.origin == catalog::Origin::FirstUse)
            continue;
        want << t.name;
        diffs << tableDifferences(t);
    }
    // sqlite_sequence is the engine's own bookkeeping table for AUTOINCREMENT, so it is left out
    // of the comparison.
    QStringList have = queryStrings(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"));
    have.sort();
    want.sort();
    // Only the live names are reported; the wanted names can be read from the description.
    if (have != want)
        diffs << QStringLiteral("tables: ") + have.join(QLatin1Char(' '));
    const QStringList views = queryStrings(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    if (!views.contains(QStringLiteral("ComboAggEquipmentList")))
        diffs << QStringLiteral("view ComboAggEquipmentList missing");
    return diffs;
}

// The schema text and every row of every table, in a stable order.
inline QStringList dump()
{
    // Views are left out, while tables, indexes and triggers keep their SQL text. Ordering by type
    // and then name keeps the snapshot stable.
    QStringList out = queryStrings(
        QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type <> 'view' ORDER BY type, name"));
    // Each row is prefixed with its table name, and the rows are sorted as text, so a before/after
    // comparison ignores physical row order but not any value.
    for (const QString& t : queryStrings(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
        QStringList rows = queryStrings(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        rows.sort();
        for (const QString& r : rows)
            out << t + QLatin1Char(':') + r;
    }
    return out;
}

} // namespace schematest
