#include "db/upgradechain.h"

#include "db/catalog.h"
#include "db/versionstamp.h"
#include "platform/connection.h"
#include "platform/errorlog.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace vl {

namespace {

const char* const kUnit = "modVorlane";

const catalog::Table& tableOf(const char* name)
{
    return catalog::requireTable(QString::fromLatin1(name));
}

// Adds one column of the layout to its table.
void addColumn(const char* table, const char* column)
{
    const catalog::Table& t = tableOf(table);
    catalog::addColumn(t, catalog::requireColumn(t, QString::fromLatin1(column)));
}

// The columns the chain probes for, named after their probes.
enum class Probe {
    EquipmentTuner,
    MatchRankReportTie,
    ComboAggReportTie,
    ComboAggReportCompetitorNumber,
    MatchRankReportCashOption,
    ComboAggReportCashOption,
    CashOptionSmallGroupRank,
    ShooterKelvoId,
    MatchRankReportKelvoId,
    ComboAggReportKelvoId,
    ShooterSSId,
    ShooterCountry,
    ShootFirstBench,
    MatchRankReportRank,
};

// A probed column: the probe procedure the steps ask, and the column it
// probes for. A step that adds the column on its own takes its definition
// from the catalog.
struct ColumnProbe {
    Probe probe;
    const char* table;
    const char* column;
    bool (*exists)();
};

// One row a probe, in the order of Probe.
constexpr ColumnProbe kColumnProbes[] = {
    {Probe::EquipmentTuner, "Equipment", "Tuner", EquipmentTunerFieldExists},
    {Probe::MatchRankReportTie, "MatchRankReport", "Tie", MatchRankReportTieFieldExists},
    {Probe::ComboAggReportTie, "ComboAggReport", "Tie", ComboAggReportTieFieldExists},
    {Probe::ComboAggReportCompetitorNumber, "ComboAggReport", "CompetitorNumber",
     ComboAggReportCompetitorNumberFieldExists},
    {Probe::MatchRankReportCashOption, "MatchRankReport", "CashOption", MatchRankReportCashOptionFieldExists},
    {Probe::ComboAggReportCashOption, "ComboAggReport", "CashOption", ComboAggReportCashOptionFieldExists},
    {Probe::CashOptionSmallGroupRank, "CashOptionSmallGroup", "Rank", CashOptionSmallGroupRankFieldExists},
    {Probe::ShooterKelvoId, "Shooter", "KelvoId", ShooterKelvoIdFieldExists},
    {Probe::MatchRankReportKelvoId, "MatchRankReport", "KelvoId", MatchRankReportKelvoIdFieldExists},
    {Probe::ComboAggReportKelvoId, "ComboAggReport", "KelvoId", ComboAggReportKelvoIdFieldExists},
    {Probe::ShooterSSId, "Shooter", "SSId", ShooterSSIdFieldExists},
    {Probe::ShooterCountry, "Shooter", "Country", ShooterCountryFieldExists},
    {Probe::ShootFirstBench, "Shoot", "FirstBench", ShootFirstBenchFieldExists},
    {Probe::MatchRankReportRank, "MatchRankReport", "Rank", MatchRankReportRankFieldExists},
};

constexpr bool probesInOrder()
{
    int i = 0;
    for (const ColumnProbe& p : kColumnProbes)
        if (static_cast<int>(p.probe) != i++)
            return false;
    return true;
}
static_assert(probesInOrder(), "kColumnProbes follows the order of Probe");

const ColumnProbe& columnProbe(Probe p)
{
    return kColumnProbes[static_cast<int>(p)];
}

// The column is named bare: in double quotes a missing column would read as
// a text constant and the probe would pass.
bool columnExists(Probe p)
{
    const ColumnProbe& c = columnProbe(p);
    return db::probe(
        QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(QLatin1String(c.column), QLatin1String(c.table)));
}

bool tableExists(const char* table)
{
    return db::probe(QStringLiteral("SELECT * FROM %1 LIMIT 1").arg(QLatin1String(table)));
}

QStringList liveColumnNames(const QString& table)
{
    QStringList out;
    for (const catalog::LiveColumn& c : catalog::liveColumns(table))
        out << c.name;
    return out;
}

void insertRow(const catalog::BuiltInRow& row)
{
    QStringList marks;
    for (int i = 0; i < row.columns.size(); ++i)
        marks << QStringLiteral("?");
    db::exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(row.table, row.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
             row.values);
}

struct SavedView {
    QString name;
    QString sql;
};

// Drops the views that name the table (they would stop a rename) and
// answers their definitions so that they can be made again.
QList<SavedView> dropViewsNaming(const QString& table)
{
    QList<SavedView> views;
    const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(table)),
                                  QRegularExpression::CaseInsensitiveOption);
    QSqlQuery q = db::exec(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'view'"));
    while (q.next()) {
        const QString sql = q.value(1).toString();
        if (word.match(sql).hasMatch())
            views << SavedView{q.value(0).toString(), sql};
    }
    q = QSqlQuery();
    for (const SavedView& v : views)
        db::exec(QStringLiteral("DROP VIEW \"%1\"").arg(QString(v.name).replace(QLatin1Char('"'), QStringLiteral("\"\""))));
    return views;
}

void restoreViews(const QList<SavedView>& views)
{
    for (const SavedView& v : views) {
        // A view that no longer fits the rebuilt table is left out.
        try {
            db::exec(v.sql);
        } catch (const AppError&) {
        }
    }
}

// Builds the table again in its full layout, keeping every row: columns the
// old table has are copied by name, missing ones take fill (a value per
// column) or their default. Runs inside the caller's transaction.
void rebuildTable(const catalog::Table& t, const QVariantMap& fill)
{
    const QList<SavedView> views = dropViewsNaming(t.name);
    const QStringList old = liveColumnNames(t.name);
    const QString temp = t.name + QStringLiteral("__rebuild");
    db::exec(catalog::createTableSql(t, true, temp));
    QStringList into;
    QStringList from;
    QVariantList params;
    for (const catalog::Column& c : t.columns) {
        const QString quoted = QLatin1Char('"') + c.name + QLatin1Char('"');
        const bool has = old.contains(c.name, Qt::CaseInsensitive);
        if (has && fill.contains(c.name)) {
            into << quoted;
            from << QStringLiteral("COALESCE(%1, ?)").arg(quoted);
            params << fill.value(c.name);
        } else if (has) {
            into << quoted;
            from << quoted;
        } else if (fill.contains(c.name)) {
            into << quoted;
            from << QStringLiteral("?");
            params << fill.value(c.name);
        }
    }
    db::exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                 .arg(temp, into.join(QStringLiteral(", ")), from.join(QStringLiteral(", ")), t.name),
             params);
    db::exec(QStringLiteral("DROP TABLE %1").arg(t.name));
    db::exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(temp, t.name));
    for (const QString& sql : catalog::createIndexSql(t, t.columnNames(true)))
        db::exec(sql);
    restoreViews(views);
}

// Refuses a rebuild that left a row without its parent, in the table or in
// the tables that refer to it.
void checkForeignKeys(const QString& table)
{
    QStringList tables{table};
    for (const catalog::Table& t : catalog::tables())
        for (const catalog::Relation& r : t.relations)
            if (r.parentTable.compare(table, Qt::CaseInsensitive) == 0 && catalog::liveTableExists(t.name))
                tables << t.name;
    for (const QString& name : tables) {
        QSqlQuery q = db::exec(QStringLiteral("SELECT count(*) FROM pragma_foreign_key_check(?)"), {name});
        if (q.next() && q.value(0).toInt() > 0)
            raise(err::DatabaseFailure, QStringLiteral("A rebuilt table lost the parent of a row."));
    }
}

// A definition step: one transaction, silent on failure.
bool definitionStep(const std::function<void()>& body)
{
    try {
        db::Transaction t;
        body();
        t.commit();
        return true;
    } catch (...) {
        return false;
    }
}

// A definition step that rebuilds a table others refer to. Foreign keys are
// off for it (with them on, dropping the old table would delete the
// children through the cascade); they can change only outside a transaction.
bool rebuildStep(const std::function<void()>& body)
{
    if (db::transactionDepth() != 0)
        return false;
    bool ok = false;
    try {
        db::exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
        db::Transaction t;
        body();
        t.commit();
        ok = true;
    } catch (...) {
        ok = false;
    }
    try {
        db::exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } catch (...) {
    }
    return ok;
}

// A step that reports its failure under its own name.
bool reportedStep(const char* procedure, const std::function<void()>& body)
{
    return Trap(kUnit, procedure, body);
}

// One unit of work of a reported step.
void unit(const std::function<void()>& body)
{
    db::Transaction t;
    body();
    t.commit();
}

// Adds the probed column in a unit of its own when its probe procedure
// answers false.
void addWhenMissing(Probe p)
{
    if (columnProbe(p).exists())
        return;
    const ColumnProbe& c = columnProbe(p);
    unit([&c] { addColumn(c.table, c.column); });
}

// A reported step that only adds columns, in the order given; the first
// failure ends it.
bool columnStep(const char* procedure, std::initializer_list<Probe> probes)
{
    return reportedStep(procedure, [probes] {
        for (Probe p : probes)
            addWhenMissing(p);
    });
}

// Closes the connection and opens it again; a failure shows in the next
// statement, not here.
void reopenQuietly()
{
    try {
        db::reopen();
    } catch (...) {
    }
}

} // namespace

// --- Probes ---------------------------------------------------------------

// <name>FieldExists() for each probe.
#define VL_FIELD_PROBE(name)              \
    bool name##FieldExists()              \
    {                                     \
        return columnExists(Probe::name); \
    }
VL_FIELD_PROBE(EquipmentTuner)
VL_FIELD_PROBE(MatchRankReportTie)
VL_FIELD_PROBE(ComboAggReportTie)
VL_FIELD_PROBE(ComboAggReportCompetitorNumber)
VL_FIELD_PROBE(MatchRankReportCashOption)
VL_FIELD_PROBE(ComboAggReportCashOption)
VL_FIELD_PROBE(CashOptionSmallGroupRank)
VL_FIELD_PROBE(ShooterKelvoId)
VL_FIELD_PROBE(MatchRankReportKelvoId)
VL_FIELD_PROBE(ComboAggReportKelvoId)
VL_FIELD_PROBE(ShooterSSId)
VL_FIELD_PROBE(ShooterCountry)
VL_FIELD_PROBE(ShootFirstBench)
VL_FIELD_PROBE(MatchRankReportRank)
#undef VL_FIELD_PROBE

// <name>TableExists() for each table the chain probes for.
#define VL_TABLE_PROBE(name)       \
    bool name##TableExists()       \
    {                              \
        return tableExists(#name); \
    }
VL_TABLE_PROBE(CashOption)
VL_TABLE_PROBE(Team)
VL_TABLE_PROBE(TeamType)
VL_TABLE_PROBE(Settings)
#undef VL_TABLE_PROBE

// A missing table or column has nothing to widen: the steps that make them
// make them wide.
bool CashOptionSmallGroupShooterNameWide()
{
    const catalog::Table& t = tableOf("CashOptionSmallGroup");
    const catalog::Column& want = catalog::requireColumn(t, QStringLiteral("ShooterName"));
    for (const catalog::LiveColumn& c : catalog::liveColumns(t.name))
        if (c.name.compare(want.name, Qt::CaseInsensitive) == 0)
            return c.kind != catalog::Kind::Text || c.size >= want.size;
    return true;
}

// --- Definition steps -----------------------------------------------------

// The old equipment layout is replaced whole: its data is not carried over.
bool RebuildEquipmentTable()
{
    return definitionStep([] {
        const catalog::Table& t = tableOf("Equipment");
        const QList<SavedView> views = dropViewsNaming(t.name);
        db::exec(QStringLiteral("DROP TABLE IF EXISTS Equipment"));
        catalog::createTable(t, true);
        restoreViews(views);
    });
}

// CashOptionSmallGroup is made together with CashOption.
bool CreateCashOptionTables()
{
    return definitionStep([] {
        catalog::createTable(tableOf("CashOption"), false);
        if (!catalog::liveTableExists(QStringLiteral("CashOptionSmallGroup")))
            catalog::createTable(tableOf("CashOptionSmallGroup"), false);
    });
}

bool CreateTeamTables()
{
    return definitionStep([] {
        catalog::createTable(tableOf("Team"), false);
        if (!catalog::liveTableExists(QStringLiteral("TeamShooter")))
            catalog::createTable(tableOf("TeamShooter"), false);
    });
}

// Makes the team types and gives Team its type column, every existing team
// becoming a "4 Man Teams" team. SQLite cannot add a required column with a
// relation to a table, so Team is built again with its rows.
bool CreateTeamTypeTable()
{
    return rebuildStep([] {
        catalog::createTable(tableOf("TeamType"), true);
        for (const catalog::BuiltInRow& row : catalog::teamTypeRows())
            insertRow(row);
        const catalog::Table& team = tableOf("Team");
        if (!catalog::liveTableExists(team.name))
            raise(err::DatabaseFailure, QStringLiteral("The Team table is missing."));
        rebuildTable(team, {{QStringLiteral("gTeamTypeKey"), QString::fromLatin1(catalog::kFourManTeamsKey)}});
        checkForeignKeys(team.name);
    });
}

bool CreateSettingsTable()
{
    return definitionStep([] {
        catalog::createTable(tableOf("Settings"), true);
        insertRow(catalog::emailTargetRow());
    });
}

// --- Steps through the shared connection ----------------------------------

void CreateComboAggEquipmentListQuery()
{
    reportedStep("CreateComboAggEquipmentListQuery", [] {
        // A view that is already as the program makes it stays: an
        // up-to-date file is not written at start.
        const QString sql = catalog::equipmentViewSql();
        const QVariant stored = db::scalar(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'view' AND name = 'ComboAggEquipmentList'"));
        if (stored.toString() == sql)
            return;
        unit([&] {
            // Absence is no error here: a failing drop has a real cause (a
            // locked or read-only file), and that is what gets reported.
            db::exec(QStringLiteral("DROP VIEW IF EXISTS ComboAggEquipmentList"));
            db::exec(sql);
        });
    });
}

bool CreateTieFields()
{
    return reportedStep("CreateTieFields", [] {
        addWhenMissing(Probe::MatchRankReportTie);
        if (!ComboAggReportTieFieldExists()) {
            unit([] {
                // One unit: the tie column, the eight match averages and the
                // competitor number.
                const catalog::Table& t = tableOf("ComboAggReport");
                const QStringList have = liveColumnNames(t.name);
                for (const catalog::Column& c : t.columns)
                    if (c.step == 4 && !have.contains(c.name, Qt::CaseInsensitive))
                        catalog::addColumn(t, c);
            });
        }
        addWhenMissing(Probe::ComboAggReportCompetitorNumber);
    });
}

bool AddReportRecords()
{
    return reportedStep("AddReportRecords", [] {
        for (const catalog::BuiltInRow& row : catalog::reportRows()) {
            const QVariant n =
                db::scalar(QStringLiteral("SELECT count(*) FROM Report WHERE gReportKey = ?"), {row.values.first()});
            if (n.toInt() == 0)
                insertRow(row);
        }
    });
}

bool CreateCashOptionFields()
{
    return columnStep("CreateCashOptionFields", {Probe::MatchRankReportCashOption, Probe::ComboAggReportCashOption});
}

// The file is read afresh first.
bool CashOptionSmallGroupRankField()
{
    return reportedStep("CashOptionSmallGroupRankField", [] {
        reopenQuietly();
        addWhenMissing(Probe::CashOptionSmallGroupRank);
    });
}

// Unlike EmailTarget, this row comes back at every start when it is missing.
bool CreateArchiveEmailSetting()
{
    return reportedStep("CreateArchiveEmailSetting", [] {
        const QVariant n = db::scalar(
            QStringLiteral("SELECT count(*) FROM Settings WHERE Settings.SettingName = 'ArchiveEmailTarget'"));
        if (n.toInt() == 0)
            unit([] { insertRow(catalog::archiveEmailTargetRow()); });
    });
}

// Create<name>Field(): a reported step of that name adding the one probed
// column.
#define VL_COLUMN_STEP(name)                                         \
    bool Create##name##Field()                                       \
    {                                                                \
        return columnStep("Create" #name "Field", {Probe::name});    \
    }
VL_COLUMN_STEP(ShooterKelvoId)
VL_COLUMN_STEP(MatchRankReportKelvoId)
VL_COLUMN_STEP(ComboAggReportKelvoId)
VL_COLUMN_STEP(ShooterSSId)
VL_COLUMN_STEP(ShooterCountry)
#undef VL_COLUMN_STEP

// Every existing shoot gets the bench range 1 to its bench count. The four
// statements are one unit: LastBench has no probe of its own, so a half-done
// step would never be finished.
bool CreateFirstLastBenchFields()
{
    return reportedStep("CreateFirstLastBenchFields", [] {
        if (ShootFirstBenchFieldExists())
            return;
        unit([] {
            addColumn("Shoot", "FirstBench");
            db::exec(QStringLiteral("UPDATE Shoot SET FirstBench = 1"));
            addColumn("Shoot", "LastBench");
            db::exec(QStringLiteral("UPDATE Shoot SET LastBench = Benches"));
        });
    });
}

// Answers true even when the step failed (and said so).
bool CreateMatchRankReportRankField()
{
    columnStep("CreateMatchRankReportRankField", {Probe::MatchRankReportRank});
    return true;
}

// The best groups' names as wide as the rank table's: a name the shooter
// editor takes, first name first, is longer than the first layout's 60
// characters. SQLite cannot change a column's CHECK, so the work table is
// built again with its rows.
bool WidenCashOptionSmallGroupShooterName()
{
    return reportedStep("WidenCashOptionSmallGroupShooterName", [] {
        if (CashOptionSmallGroupShooterNameWide())
            return;
        unit([] { rebuildTable(tableOf("CashOptionSmallGroup"), {}); });
    });
}

// --- The chain -------------------------------------------------------------

bool DoDatabaseUpdates()
{
    bool result = false;
    Trap(kUnit, "DoDatabaseUpdates", [&] {
        if (!DbVersionTableExists())                 // 1
            CreateDbVersionTable();
        if (!EquipmentTunerFieldExists())            // 2
            result = RebuildEquipmentTable();
        CreateComboAggEquipmentListQuery();          // 3
        result = CreateTieFields();                  // 4
        result = AddReportRecords();                 // 5
        if (!CashOptionTableExists())                // 6
            result = CreateCashOptionTables();
        result = CreateCashOptionFields();           // 7
        result = CashOptionSmallGroupRankField();    // 8
        result = SaveDbVersion();                    // 9
        if (!TeamTableExists())                      // 10
            result = CreateTeamTables();
        if (!TeamTypeTableExists())                  // 11
            result = CreateTeamTypeTable();
        if (!SettingsTableExists())                  // 12
            result = CreateSettingsTable();
        result = CreateArchiveEmailSetting();        // 13
        result = CreateShooterKelvoIdField();        // 14
        result = CreateMatchRankReportKelvoIdField(); // 15
        result = CreateComboAggReportKelvoIdField(); // 16
        result = CreateShooterSSIdField();           // 17
        result = CreateShooterCountryField();        // 18
        result = CreateFirstLastBenchFields();       // 19
        result = CreateMatchRankReportRankField();   // 20
        WidenCashOptionSmallGroupShooterName();      // 21: reports its own failure; the chain still answers
    });
    return result;
}

} // namespace vl
