// Reads the shoot file and the shooter file into the open database.
#include "exchange/exchangefiles.h"

#include "db/catalog.h"
#include "exchange/exchangeformat.h"
#include "platform/connection.h"
#include "platform/errorlog.h"
#include "platform/hourglass.h"
#include "platform/messages.h"
#include "platform/sqlmeta.h"

#include <QFile>
#include <QSqlError>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace vl::exchange {

namespace {

QString msFileVersion;

const QStringList kShootTables{"Org",          "Region",   "Range",   "Shooter",   "Shooter_Org", "ShooterAddress",
                               "Shoot",        "AggType",  "Agg",     "ComboAgg",  "ComboAgg_Agg", "Matches",
                               "Equipment",    "TeamType", "Team",    "TeamShooter", "CashOption"};
const QStringList kShooterTables{"Org", "Region", "Shooter", "Shooter_Org", "ShooterAddress"};
// Tables of the shoot file whose rows name their shoot: they must name the
// shoot of the file.
const QStringList kOwnedByShoot{"Shoot", "Agg", "ComboAgg", "Team", "CashOption"};

// The text after the first "=" up to the next one or the end.
QString valueAfterEquals(const QString& line, bool* ok)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    *ok = eq >= 0;
    if (eq < 0)
        return QString();
    const qsizetype next = line.indexOf(QLatin1Char('='), eq + 1);
    return line.mid(eq + 1, next < 0 ? -1 : next - eq - 1);
}

// One table block checked and converted: the values ready to bind.
struct TableLoad {
    QString table;  // the table's own name
    QStringList columns;
    QList<catalog::Kind> kinds;
    QList<int> keyColumns; // indexes into columns of the search fields
    QList<QVariantList> rows;
};

struct Refusal {
    QString table;
    QString reason;
};

TableLoad checkTable(const BlockDataSet& b, const QStringList& allowed, const QString& shootKey, bool oldTeams)
{
    auto refuse = [&](const QString& why) { throw Refusal{b.Name, why}; };
    const auto at = std::find_if(allowed.begin(), allowed.end(),
                                 [&](const QString& t) { return t.compare(b.Name, Qt::CaseInsensitive) == 0; });
    if (at == allowed.end())
        refuse(QStringLiteral("a file of this kind does not carry the table %1").arg(b.Name));
    TableLoad t;
    t.table = *at;
    const catalog::Table* described = catalog::table(t.table);
    const QList<catalog::LiveColumn> live = catalog::liveColumns(t.table);
    if (!described || live.isEmpty())
        refuse(QStringLiteral("the database has no table %1").arg(t.table));
    if (b.Lines.isEmpty())
        refuse(QStringLiteral("the block has no header line"));

    QList<const catalog::Column*> cols;
    QList<bool> required;
    for (const QString& h : b.Lines.first().split(QLatin1Char('\t'))) {
        const auto lc = std::find_if(live.begin(), live.end(), [&](const catalog::LiveColumn& c) {
            return c.name.compare(h, Qt::CaseInsensitive) == 0;
        });
        const catalog::Column* dc = described->column(h);
        if (lc == live.end() || !dc)
            refuse(QStringLiteral("the table has no column %1").arg(h));
        if (t.columns.contains(lc->name))
            refuse(QStringLiteral("the column %1 is named twice").arg(h));
        t.columns << lc->name;
        t.kinds << lc->kind;
        cols << dc;
        required << lc->required;
    }
    const int headerCount = int(t.columns.size());
    const bool forceTeamType = oldTeams && t.table == QLatin1String("Team");
    int teamTypeAt = int(t.columns.indexOf(QStringLiteral("gTeamTypeKey")));
    if (forceTeamType && teamTypeAt < 0) {
        teamTypeAt = int(t.columns.size());
        t.columns << QStringLiteral("gTeamTypeKey");
        t.kinds << catalog::Kind::Guid;
    }

    if (b.SearchFields.isEmpty())
        refuse(QStringLiteral("the block names no search fields"));
    for (const QString& f : b.SearchFields) {
        const auto i = std::find_if(t.columns.begin(), t.columns.begin() + headerCount,
                                    [&](const QString& c) { return c.compare(f, Qt::CaseInsensitive) == 0; });
        if (i == t.columns.begin() + headerCount)
            refuse(QStringLiteral("the search field %1 is not a column of the block").arg(f));
        t.keyColumns << int(i - t.columns.begin());
    }
    const int shootAt = int(t.columns.indexOf(QStringLiteral("gShootKey")));
    const bool owned = !shootKey.isEmpty() && kOwnedByShoot.contains(t.table);
    // A row of the shoot is matched within the shoot only, so that no block
    // can reach a row of another shoot through its search fields.
    if (owned && (shootAt < 0 || shootAt >= headerCount))
        refuse(QStringLiteral("the block has no gShootKey column"));
    if (owned && !t.keyColumns.contains(shootAt))
        t.keyColumns << shootAt;

    for (qsizetype r = 1; r < b.Lines.size(); ++r) {
        const QStringList cells = b.Lines.at(r).split(QLatin1Char('\t'));
        if (cells.size() < headerCount)
            refuse(QStringLiteral("row %1 has %2 cells for %3 columns").arg(r).arg(cells.size()).arg(headerCount));
        QVariantList values;
        for (int i = 0; i < headerCount; ++i) {
            bool ok = true;
            const QString cell = unescapeCell(cells.at(i), &ok);
            if (!ok)
                refuse(QStringLiteral("row %1: a broken escape in %2").arg(r).arg(t.columns.at(i)));
            if (cell.isEmpty()) {
                if (!required.at(i))
                    values << QVariant(QMetaType(QMetaType::QString));
                else if (t.kinds.at(i) == catalog::Kind::Text || t.kinds.at(i) == catalog::Kind::Memo)
                    values << QVariant(QString(""));
                else
                    refuse(QStringLiteral("row %1: %2 may not be empty").arg(r).arg(t.columns.at(i)));
                continue;
            }
            QString why;
            const QVariant v = storedValue(cell, *cols.at(i), &why);
            if (!v.isValid())
                refuse(QStringLiteral("row %1: %2").arg(r).arg(why));
            values << v;
        }
        if (forceTeamType) {
            if (teamTypeAt >= headerCount)
                values << QString::fromLatin1(catalog::kFourManTeamsKey);
            else
                values[teamTypeAt] = QString::fromLatin1(catalog::kFourManTeamsKey);
        }
        for (int k : t.keyColumns) {
            if (values.at(k).isNull() || values.at(k).toString().isEmpty())
                refuse(QStringLiteral("row %1: the search field %2 is empty").arg(r).arg(t.columns.at(k)));
        }
        if (owned && values.at(shootAt).toString().compare(shootKey, Qt::CaseInsensitive) != 0)
            refuse(QStringLiteral("row %1 belongs to another shoot").arg(r));
        t.rows << values;
    }
    return t;
}

QSqlQuery prepared(const QString& sql)
{
    QSqlQuery q(db::connection());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw db::toAppError(q.lastError());
    return q;
}

void run(QSqlQuery& q, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw db::toAppError(q.lastError());
}

// Adds the row, or writes the columns of the matching row that differ. The
// look-up and the insert are prepared once for the block: preparing them for
// every row cost more than the rows themselves.
void loadTable(const TableLoad& t)
{
    QStringList cols;
    for (const QString& c : t.columns)
        cols << sqlmeta::quoteIdentifier(c);
    QStringList where;
    for (int k : t.keyColumns)
        where << cols.at(k) + QStringLiteral(" = ?");
    const QString table = sqlmeta::quoteIdentifier(t.table);
    QSqlQuery find = prepared(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3 LIMIT 1")
                                  .arg(cols.join(QStringLiteral(", ")), table, where.join(QStringLiteral(" AND "))));
    QSqlQuery insert = prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                    .arg(table, cols.join(QStringLiteral(", ")),
                                         QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))));
    for (const QVariantList& row : t.rows) {
        QVariantList keys;
        for (int k : t.keyColumns)
            keys << row.at(k);
        run(find, keys);
        if (!find.next()) {
            if (find.lastError().isValid())
                throw db::toAppError(find.lastError());
            find.finish();
            run(insert, row);
            insert.finish();
            continue;
        }
        QStringList set;
        QVariantList values;
        for (int i = 0; i < t.columns.size(); ++i) {
            const QVariant have = find.value(i + 1);
            const QVariant& want = row.at(i);
            const bool same = (have.isNull() && want.isNull())
                              || (!have.isNull() && !want.isNull()
                                  && cellText(have, t.kinds.at(i)) == cellText(want, t.kinds.at(i)));
            if (!same) {
                set << cols.at(i) + QStringLiteral(" = ?");
                values << want;
            }
        }
        values << find.value(0);
        find.finish();
        if (set.isEmpty())
            continue;
        db::exec(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, set.join(QStringLiteral(", "))), values);
    }
}

// Rows of a shoot file that hang from a row of the shoot (a score row from
// one of its aggs, ...) must name a parent row that the file carries:
// otherwise they would change another shoot of the database.
struct ParentLink {
    const char* table;
    const char* column;
    const char* parent;
};
const ParentLink kParentLinks[] = {{"Matches", "gAggKey", "Agg"},
                                   {"ComboAgg_Agg", "gComboAggKey", "ComboAgg"},
                                   {"ComboAgg_Agg", "gAggKey", "Agg"},
                                   {"Equipment", "gComboAggKey", "ComboAgg"},
                                   {"TeamShooter", "gTeamKey", "Team"}};

void checkParents(const QList<TableLoad>& loads)
{
    auto keysOf = [&](const QString& table, const QString& column) {
        QSet<QString> keys;
        for (const TableLoad& l : loads) {
            const int at = int(l.columns.indexOf(column));
            if (l.table != table || at < 0)
                continue;
            for (const QVariantList& row : l.rows)
                keys.insert(row.at(at).toString().toUpper());
        }
        return keys;
    };
    for (const ParentLink& link : kParentLinks) {
        const QString column = QString::fromLatin1(link.column);
        const QSet<QString> parents = keysOf(QString::fromLatin1(link.parent), column);
        for (const TableLoad& l : loads) {
            if (l.table != QLatin1String(link.table))
                continue;
            const int at = int(l.columns.indexOf(column));
            if (at < 0)
                throw Refusal{l.table, QStringLiteral("the block has no %1 column").arg(column)};
            for (qsizetype r = 0; r < l.rows.size(); ++r) {
                if (!parents.contains(l.rows.at(r).at(at).toString().toUpper()))
                    throw Refusal{l.table, QStringLiteral("row %1 belongs to another shoot").arg(r + 1)};
            }
        }
    }
}

enum class FileKind { Shoot, Shooter };

bool import(FileKind kind, const QString& path)
{
    HourglassScope wait;
    const bool shootFile = kind == FileKind::Shoot;
    const char* procedure = shootFile ? "bImportShoot" : "bImportShooterData";

    QList<BlockDataSet> blocks;
    QString fault;
    const bool read = Trap(kUnit, procedure, [&] {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            raise(err::FileIo, QStringLiteral("Could not open %1: %2").arg(path, file.errorString()));
        blocks = readBlocks(file.readAll(), &fault);
    });
    if (!read)
        return false;

    const int id = GetBlockIndex(QStringLiteral("identification"), blocks);
    const QString type = id >= 0 ? blocks.at(id).Name : QString();
    const QString expected = shootFile ? QStringLiteral("VORLANE SHOOT EXPORT") : QStringLiteral("VORLANE SHOOTER EXPORT");
    if (type.toUpper() != expected) {
        ShowWarning(path + (shootFile ? QStringLiteral(" is not a Vorlane Shoot Export file. File type is ")
                                      : QStringLiteral(" is not a Vorlane Shooter Export file. File type is "))
                        + type + QLatin1Char('.'),
                    QStringLiteral("Invalid File Type"));
        return false;
    }

    QString shootName;
    QString shootKey;
    bool oldTeams = false;
    const bool checked = Trap(kUnit, procedure, [&] {
        if (!fault.isEmpty())
            raise(err::InvalidProcedureCall, QStringLiteral("The file is damaged: ") + fault);
        if (shootFile) {
            const QString fileVer = GetBlockProperty(blocks.at(id), QStringLiteral("VorlaneVersion"));
            msFileVersion = fileVer;
            oldTeams = fileVer.isEmpty() || fileVer < QLatin1String("1.2.0008");
            const int sid = GetBlockIndex(QStringLiteral("shootid"), blocks);
            if (sid < 0)
                raise(err::InvalidProcedureCall, QStringLiteral("The file has no shootid block"));
            shootName = blocks.at(sid).Name;
            shootKey = GetBlockProperty(blocks.at(sid), QStringLiteral("shootid"));
            if (!isRecordKey(shootKey))
                raise(err::InvalidProcedureCall, QStringLiteral("The file's shoot key is not a record key"));
        }
    });
    if (!checked)
        return false;

    // Every table block is checked and converted before anything is changed.
    QList<TableLoad> loads;
    try {
        for (const BlockDataSet& b : blocks) {
            if (b.Tag.toLower() == QLatin1String("table"))
                loads << checkTable(b, shootFile ? kShootTables : kShooterTables, shootKey, oldTeams);
        }
        // A file cut after a whole block still reads as blocks: every table
        // of its kind must be there. Shoot files older than 1.2.0008 may lack
        // the later tables, so for them only what is there is read.
        if (!shootFile || !oldTeams) {
            for (const QString& t : shootFile ? kShootTables : kShooterTables) {
                if (std::none_of(loads.begin(), loads.end(), [&](const TableLoad& l) { return l.table == t; }))
                    throw Refusal{t, QStringLiteral("the file has no block for the table")};
            }
        }
        if (shootFile)
            checkParents(loads);
    } catch (const Refusal& r) {
        ErrorInfo e{err::InvalidProcedureCall, QStringLiteral("Table %1: %2").arg(r.table, r.reason)};
        HandleError(QString::fromLatin1(kUnit), QStringLiteral("bLoadTable"), e);
        ShowWarning(QStringLiteral("Error importing table ") + r.table, QStringLiteral("Error Importing Shoot Data"));
        return false;
    }

    QString failedTable;
    bool kept = false;
    const bool loaded = Trap(kUnit, "bLoadTable", [&] {
        db::Transaction tx;
        if (shootFile && db::scalar(QStringLiteral("SELECT 1 FROM Shoot WHERE gShootKey = ?"), {shootKey}).isValid()) {
            if (!AskYesNo(QStringLiteral("Shoot ") + shootName + QStringLiteral(" already exists in your database.\r\n")
                              + QStringLiteral("If you import this shoot you will replace the copy in your database.\r\n\r\n")
                              + QStringLiteral("Click Yes if you want to replace the existing shoot data, No if you want "
                                               "to keep the existing shoot data"),
                          QStringLiteral("Shoot Data Already Exists"))) {
                kept = true;
                return;
            }
            db::exec(QStringLiteral("DELETE FROM Shoot WHERE gShootKey = ?"), {shootKey});
        }
        for (const TableLoad& t : loads) {
            failedTable = t.table;
            loadTable(t);
        }
        failedTable.clear();
        tx.commit();
    });
    if (kept)
        return true;
    if (!loaded) {
        ShowWarning(QStringLiteral("Error importing table ") + failedTable, QStringLiteral("Error Importing Shoot Data"));
        return false;
    }
    if (shootFile)
        ShowInfo(QStringLiteral("Import of ") + shootName + QStringLiteral(" data complete!"), QStringLiteral("Import Complete"));
    else
        ShowInfo(QStringLiteral("Import of ") + path + QStringLiteral(" complete!"), QStringLiteral("Import Complete"));
    return true;
}

} // namespace

QList<BlockDataSet> readBlocks(const QByteArray& bytes, QString* fault)
{
    QStringList lines = fromCp1252(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    QList<BlockDataSet> blocks;
    qsizetype i = 0;
    auto fail = [&](const QString& why) {
        if (fault && fault->isEmpty())
            *fault = why;
    };
    while (i < lines.size()) {
        BlockDataSet b;
        QString tag = lines.at(i++);
        const QString written = tag;
        tag.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
        b.Tag = tag;
        if (i + 1 >= lines.size()) {
            fail(QStringLiteral("the block %1 ends early").arg(written));
            blocks << BlockDataSet{};
            break;
        }
        bool ok1 = false;
        bool ok2 = false;
        b.Name = valueAfterEquals(lines.at(i++), &ok1);
        const QString sf = valueAfterEquals(lines.at(i++), &ok2);
        if (!ok1 || !ok2) {
            fail(QStringLiteral("the block %1 has no name or search-fields line").arg(written));
            b = BlockDataSet{};
        } else if (!sf.isEmpty()) {
            b.SearchFields = sf.split(QLatin1Char(','));
        }
        const QString closing = QStringLiteral("</") + tag + QLatin1Char('>');
        while (i < lines.size()) {
            const QString& l = lines.at(i++);
            if (l == closing) {
                b.closed = true;
                break;
            }
            if (!l.contains(QLatin1String("</")))
                b.Lines << l;
        }
        if (!b.closed && ok1 && ok2)
            fail(QStringLiteral("the block %1 %2 has no closing tag").arg(written, b.Name));
        blocks << b;
    }
    if (blocks.isEmpty())
        fail(QStringLiteral("the file holds no block"));
    return blocks;
}

int GetBlockIndex(const QString& tag, const QList<BlockDataSet>& blocks)
{
    for (int i = 0; i < blocks.size(); ++i) {
        if (blocks.at(i).Tag.toLower() == tag)
            return i;
    }
    return -1;
}

QString GetBlockProperty(const BlockDataSet& block, const QString& key)
{
    const QString want = key.trimmed().toLower();
    for (const QString& l : block.Lines) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0 || l.left(eq).trimmed().toLower() != want)
            continue;
        const qsizetype next = l.indexOf(QLatin1Char('='), eq + 1);
        return l.mid(eq + 1, next < 0 ? -1 : next - eq - 1).trimmed();
    }
    return QString();
}

QString fileVersion() { return msFileVersion; }

bool bImportShoot(const QString& path, QString& errorText)
{
    Q_UNUSED(errorText);
    return import(FileKind::Shoot, path);
}

bool bImportShooterData(const QString& path, QString& errorText)
{
    Q_UNUSED(errorText);
    return import(FileKind::Shooter, path);
}

} // namespace vl::exchange
