#pragma once
// Reading a SELECT statement's text: where its select list ends and which
// tables its FROM clause names under which qualifier. The recordset uses it
// to add each base table's hidden rowid to the rows it reads.
#include <QHash>
#include <QString>

namespace vl::sqlmeta {

struct SelectShape {
    int fromPos = -1;             // where the select list ends; -1 when the rows cannot carry a rowid
    QHash<QString, QString> qual; // lower-case table name -> qualifier that names it
};

// The shape of the statement; fromPos stays -1 for a statement whose rows
// have no single base row (not a SELECT, DISTINCT, aggregated or compound).
SelectShape readShape(const QString& sql);

} // namespace vl::sqlmeta
