// Writes the shoot file and the shooter file.
#include "exchange/exchangefiles.h"

#include "common/lookups.h"
#include "db/catalog.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/files.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/sqlmeta.h"
#include "platform/version.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <optional>

namespace vl::exchange {

namespace {

// A write that fails raises FileWriteError: it ends the whole file, not one
// block.
void writeLine(QIODevice& out, const QString& line)
{
    WriteOrRaise(out, toCp1252(line) + kLineEnd);
}

void writeIdentification(QIODevice& out, const QString& name)
{
    const QString tag = QString::fromLatin1(kIdentificationTag);
    writeLine(out, openingTagLine(tag));
    writeLine(out, nameLine(QString::fromLatin1(kNameKey), name));
    writeLine(out, searchFieldsLine({}));
    writeLine(out, propertyLine(QString::fromLatin1(kVersionKey), version::exchangeText()));
    writeLine(out, propertyLine(QString::fromLatin1(kDateWrittenKey),
                                QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MM/dd/yyyy HH:mm:ss"))));
    writeLine(out, closingTagLine(tag));
}

// The table's columns in table order, as "Table"."Column".
QString selectList(const QString& table, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << sqlmeta::quoteIdentifier(table) + QLatin1Char('.') + sqlmeta::quoteIdentifier(c);
    return parts.join(QStringLiteral(", "));
}

QStringList tableColumns(const QString& table)
{
    QStringList names;
    for (const catalog::LiveColumn& c : catalog::liveColumns(table))
        names << c.name;
    if (names.isEmpty())
        raise(err::DatabaseFailure, QStringLiteral("Table %1 is missing").arg(table));
    return names;
}

// The parameters of a query: the one given for each "?".
QVariantList paramsOf(const QString& sql, const QVariantList& params)
{
    return params.isEmpty() ? QVariantList() : QVariantList(sql.count(QLatin1Char('?')), params.first());
}

void writeRows(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
               const QStringList& columns, bool header);

// The block of the table, which the description must hold.
const FormatBlock& requireBlock(const FileFormat& f, const QString& table)
{
    const FormatBlock* b = f.block(table);
    if (!b)
        raise(err::DatabaseFailure, QStringLiteral("The file has no block %1").arg(table));
    return *b;
}

// The rows a block carries, after "SELECT [DISTINCT] cols FROM "; more gets
// the rows written after them (empty when none).
QString rowsFrom(const FileFormat& f, const FormatBlock& b, QString* more)
{
    const QString table = QString::fromLatin1(b.table);
    more->clear();
    switch (b.rows) {
    case BlockRows::Every: return table;
    case BlockRows::Shoot:
    case BlockRows::OfShoot: {
        QString shootColumn;
        const QString joins = joinsToShoot(f, b, QStringLiteral("INNER JOIN"), &shootColumn);
        return table + joins + QStringLiteral(" WHERE ") + shootColumn + QStringLiteral(" = ?");
    }
    case BlockRows::NamedBy:
    case BlockRows::OfBlock: break;
    }
    // The rows are those of the named block (the shooters) or belong to
    // them (their memberships); either way they hold its key, and the block
    // that names it gives them.
    const FormatBlock& named = b.rows == BlockRows::OfBlock ? requireBlock(f, QString::fromLatin1(b.by)) : b;
    const FormatBlock& naming = requireBlock(f, QString::fromLatin1(named.by));
    const QString key = singleKey(QString::fromLatin1(named.table));
    if (key.isEmpty())
        raise(err::DatabaseFailure, QStringLiteral("The table %1 has no key of one column").arg(named.table));
    const QString by = QString::fromLatin1(naming.table);
    QString shootColumn;
    const QString joins = joinsToShoot(f, naming, QStringLiteral("INNER JOIN"), &shootColumn);
    // The rows the shoot's other rows name besides, once each; a table the
    // database lacks names none.
    QStringList others;
    for (const NamingColumn& n : namingColumns(f, named)) {
        if (!catalog::liveTableExists(n.table))
            continue;
        QString otherShootColumn;
        const QString otherJoins = joinsToShoot(f, requireBlock(f, n.table), QStringLiteral("INNER JOIN"), &otherShootColumn);
        others << QStringLiteral("SELECT %1.%2 FROM %1%3 WHERE %4 = ?").arg(n.table, n.column, otherJoins, otherShootColumn);
    }
    if (!others.isEmpty()) {
        *more = QStringLiteral("%1 WHERE %1.%2 IN (%3) AND %1.%2 NOT IN (SELECT %4.%2 FROM %4%5 WHERE %6 = ?)")
                    .arg(table, key, others.join(QStringLiteral(" UNION ")), by, joins, shootColumn);
    }
    return QStringLiteral("%1 INNER JOIN %2 ON %2.%3 = %1.%3%4 WHERE %5 = ?").arg(table, by, key, joins, shootColumn);
}

// One table block; false when its rows could not be read (the block then
// holds what was written before the error). A failed write goes on up: the
// file is lost anyway.
bool writeBlock(QIODevice& out, const FileFormat& f, const FormatBlock& b, const QVariantList& params)
{
    const QString tag = QString::fromLatin1(kTableTag);
    const QString table = QString::fromLatin1(b.table);
    writeLine(out, openingTagLine(tag));
    writeLine(out, nameLine(QString::fromLatin1(b.nameKey), table));
    writeLine(out, searchFieldsLine(QString::fromLatin1(b.searchFields).split(QLatin1Char(','))));
    std::optional<FileWriteError> lost;
    const bool ok = Trap(kUnit, "bExportData", [&] {
        const QStringList cols = b.columns.isEmpty() ? tableColumns(table) : b.columns;
        QString moreFrom;
        const QString from = rowsFrom(f, b, &moreFrom);
        const QString sql = QStringLiteral("SELECT %1%2 FROM %3")
                                .arg(b.distinct ? QStringLiteral("DISTINCT ") : QString(), selectList(table, cols), from);
        try {
            exportData(out, table, sql, paramsOf(from, params), cols);
            if (!moreFrom.isEmpty())
                writeRows(out, table, QStringLiteral("SELECT %1 FROM %2").arg(selectList(table, cols), moreFrom),
                          paramsOf(moreFrom, params), cols, false);
        } catch (const FileWriteError& e) {
            lost = e;
        }
    });
    if (lost)
        throw *lost;
    if (!ok)
        ShowPlainMessage(QStringLiteral("Error"), QString());
    writeLine(out, closingTagLine(tag));
    return ok;
}

// Every block, also after one that failed; true when all were read.
bool writeBlocks(QIODevice& out, const FileFormat& f, const QVariantList& params)
{
    bool whole = true;
    for (const FormatBlock& b : f.blocks)
        whole = writeBlock(out, f, b, params) && whole;
    return whole;
}

// Writes the file under a temporary name beside path and puts it in place
// only once every byte is on disk: after a failure the file at path is as it
// was. body answers false when a block could not be read: such a file has a
// block that its reader refuses, so it never replaces an earlier file, which
// stays byte for byte; where none stands it is put in place (each block is
// closed). Either way the answer is false. errorText gets the reason of a
// failure, and says when the earlier file was kept.
bool writeFile(const char* procedure, const QString& path, QString& errorText,
               const std::function<bool(QIODevice&)>& body)
{
    HourglassScope wait;
    WholeFile file(path);
    const bool earlier = QFileInfo(path).isFile();
    const QString kept = QStringLiteral(" The earlier file %1 was kept as it was.").arg(path);
    bool whole = false;
    const bool ok = Trap(kUnit, procedure, [&] {
        try {
            whole = body(file.open());
            if (whole || !earlier)
                file.commit();
            else
                file.cancel();
        } catch (const FileWriteError& e) {
            const QString failure = file.failureText(e.description());
            errorText = failure + (earlier ? kept : QString());
            raise(err::FileIo, failure);
        } catch (const AppError& e) {
            errorText = e.description();
            throw;
        }
    });
    if (ok && !whole)
        errorText = earlier ? QStringLiteral("Not every table could be read, so no new file was written.") + kept
                            : QStringLiteral("Not every table could be read: %1 is not complete.").arg(path);
    return ok && whole;
}

} // namespace

void exportData(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
                const QStringList& columns)
{
    writeRows(out, table, sql, params, columns, true);
}

namespace {

// The rows of the query as row lines, after the header line when header.
void writeRows(QIODevice& out, const QString& table, const QString& sql, const QVariantList& params,
               const QStringList& columns, bool header)
{
    const QList<catalog::LiveColumn> live = catalog::liveColumns(table);
    QList<catalog::Kind> kinds;
    if (columns.isEmpty()) {
        for (const catalog::LiveColumn& c : live)
            kinds << c.kind;
    } else {
        for (const QString& name : columns) {
            auto it = std::find_if(live.begin(), live.end(),
                                   [&](const catalog::LiveColumn& c) { return c.name.compare(name, Qt::CaseInsensitive) == 0; });
            if (it == live.end())
                raise(err::ItemNotFound, QStringLiteral("Column %1 is not in %2").arg(name, table));
            kinds << it->kind;
        }
    }
    QSqlQuery q = db::exec(sql, params);
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    if (header)
        writeLine(out, headerLine(names));
    if (kinds.size() != rec.count())
        raise(err::DatabaseFailure, QStringLiteral("The columns of %1 do not match its layout").arg(table));
    QStringList cells;
    while (q.next()) {
        cells.clear();
        for (int i = 0; i < rec.count(); ++i)
            cells << cellText(q.value(i), kinds.at(i));
        writeLine(out, rowLine(cells));
    }
    if (q.lastError().isValid())
        throw db::toAppError(q.lastError());
}

} // namespace

bool exportFile(const QString& path, const FileFormat& format, const QString& gShootKey, QString& errorText)
{
    const char* procedure = format.shootFile ? "bExportShoot" : "bExportShooterData";
    if (format.shootFile) {
        // A key of no shoot would give a file of empty blocks; no file is written.
        const bool known = Trap(kUnit, procedure, [&] {
            if (!db::scalar(QStringLiteral("SELECT 1 FROM Shoot WHERE gShootKey = ?"), {gShootKey}).isValid())
                raise(err::ItemNotFound, QStringLiteral("No shoot has the key %1").arg(gShootKey));
        });
        if (!known)
            return false;
    }
    return writeFile(procedure, path, errorText, [&](QIODevice& out) {
        writeIdentification(out, format.name);
        if (format.shootFile) {
            const QString shootId = QString::fromLatin1(kShootIdTag);
            writeLine(out, openingTagLine(shootId));
            writeLine(out, nameLine(QString::fromLatin1(kNameKey), GetShootNameFromKey(gShootKey)));
            writeLine(out, searchFieldsLine({}));
            writeLine(out, propertyLine(QString::fromLatin1(kShootIdKey), gShootKey));
            writeLine(out, propertyLine(QString::fromLatin1(kDateRangeKey), GetShootDateRangeFromKey(gShootKey)));
            writeLine(out, closingTagLine(shootId));
        }
        return writeBlocks(out, format, format.shootFile ? QVariantList{gShootKey} : QVariantList());
    });
}

bool bExportShoot(const QString& path, const QString& gShootKey, QString& errorText)
{
    return exportFile(path, shootFileFormat(), gShootKey, errorText);
}

bool bExportShooterData(const QString& path, QString& errorText)
{
    return exportFile(path, shooterFileFormat(), QString(), errorText);
}

} // namespace vl::exchange
