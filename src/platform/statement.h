#pragma once
// Statements run for many rows on the shared connection: values go in as one
// list beside the statement, and columns are read by name.
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

namespace vl::db {

// A statement prepared once and run for many rows: each run binds its values,
// listed in the order of the statement's placeholders. Throws AppError.
class Statement {
public:
    explicit Statement(const QString& sql);
    QSqlQuery& run(const QVariantList& values = {});
    QSqlQuery& query() { return m_query; }

private:
    QSqlQuery m_query;
};

// The positions of a run query's columns, found by name once so that a loop
// over many rows reads them at the cost of a position. Names compare without
// regard to case; a name the query does not answer raises ItemNotFound.
class Columns {
public:
    explicit Columns(const QSqlQuery& q) : m_record(q.record()) {}
    int operator()(const QString& name) const;

private:
    QSqlRecord m_record;
};

} // namespace vl::db
