/*
 * Wraps a QSqlQuery on the shared connection that is prepared once, read forward-only and run many
 * times with positional values; Columns finds a column's position by name once and raises
 * ItemNotFound when the name is absent.
 */
#include "platform/statement.h"

#include "platform/apperror.h"
#include "platform/connection.h"

#include <QSqlError>

namespace vl::db {

Statement::Statement(const QString& sql) : m_query(connection())
{
    m_query.setForwardOnly(true);
    if (!m_query.prepare(sql))
        throw toAppError(m_query.lastError());
}

QSqlQuery& Statement::run(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        m_query.bindValue(i, values[i]);
    if (!m_query.exec())
        throw toAppError(m_query.lastError());
    return m_query;
}

int Columns::operator()(const QString& name) const
{
    const int i = m_record.indexOf(name);
    if (i < 0)
        raise(err::ItemNotFound, QStringLiteral("Item cannot be found in the collection corresponding to the "
                                                "requested name or ordinal."));
    return i;
}

} // namespace vl::db
