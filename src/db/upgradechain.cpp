#include "db/upgradechain.h"

#include "db/catalog.h"
#include "db/opendatabase.h"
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
    const catalog::Table* t = catalog::table(QString::fromLatin1(name));
    if (!t)
        raise(err::DatabaseFailure, QStringLiteral("Unknown table."));
    return *t;
}

// Adds one column of the layout to its table.
void addColumn(const char* table, const char* column)
{
    const catalog::Table& t = tableOf(table);
    const catalog::Column* c = t.column(QString::fromLatin1(column));
    if (!c)
        raise(err::DatabaseFailure, QStringLiteral("Unknown column."));
    db::exec(catalog::addColumnSql(t, *c));
}

QStringList liveColumnNames(const QString& table)
{
    QStringList out;
    for (const catalog::LiveColumn& c : catalog::liveColumns(table))
        out << c.name;
    return out;
}

void createTable(const catalog::Table& t, bool withAdded)
{
    db::exec(catalog::createTableSql(t, withAdded));
    for (const QString& sql : catalog::createIndexSql(t, t.columnNames(withAdded)))
        db::exec(sql);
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

} // namespace

// --- Probes ---------------------------------------------------------------

bool EquipmentTunerFieldExists()
{
    return db::probe(QStringLiteral("SELECT Tuner FROM Equipment LIMIT 1"));
}
bool MatchRankReportTieFieldExists()
{
    return db::probe(QStringLiteral("SELECT Tie FROM MatchRankReport LIMIT 1"));
}
bool ComboAggReportTieFieldExists()
{
    return db::probe(QStringLiteral("SELECT Tie FROM ComboAggReport LIMIT 1"));
}
bool ComboAggReportCompetitorNumberFieldExists()
{
    return db::probe(QStringLiteral("SELECT CompetitorNumber FROM ComboAggReport LIMIT 1"));
}
bool CashOptionTableExists()
{
    return db::probe(QStringLiteral("SELECT * FROM CashOption LIMIT 1"));
}
bool MatchRankReportCashOptionFieldExists()
{
    return db::probe(QStringLiteral("SELECT CashOption FROM MatchRankReport LIMIT 1"));
}
bool ComboAggReportCashOptionFieldExists()
{
    return db::probe(QStringLiteral("SELECT CashOption FROM ComboAggReport LIMIT 1"));
}
bool CashOptionSmallGroupRankFieldExists()
{
    return db::probe(QStringLiteral("SELECT Rank FROM CashOptionSmallGroup LIMIT 1"));
}
bool TeamTableExists()
{
    return db::probe(QStringLiteral("SELECT * FROM Team LIMIT 1"));
}
bool TeamTypeTableExists()
{
    return db::probe(QStringLiteral("SELECT * FROM TeamType LIMIT 1"));
}
bool SettingsTableExists()
{
    return db::probe(QStringLiteral("SELECT * FROM Settings LIMIT 1"));
}
bool ShooterKelvoIdFieldExists()
{
    return db::probe(QStringLiteral("SELECT KelvoId FROM Shooter LIMIT 1"));
}
bool MatchRankReportKelvoIdFieldExists()
{
    return db::probe(QStringLiteral("SELECT KelvoId FROM MatchRankReport LIMIT 1"));
}
bool ComboAggReportKelvoIdFieldExists()
{
    return db::probe(QStringLiteral("SELECT KelvoId FROM ComboAggReport LIMIT 1"));
}
bool ShooterSSIdFieldExists()
{
    return db::probe(QStringLiteral("SELECT SSId FROM Shooter LIMIT 1"));
}
bool ShooterCountryFieldExists()
{
    return db::probe(QStringLiteral("SELECT Country FROM Shooter LIMIT 1"));
}
bool ShootFirstBenchFieldExists()
{
    return db::probe(QStringLiteral("SELECT FirstBench FROM Shoot LIMIT 1"));
}
bool MatchRankReportRankFieldExists()
{
    return db::probe(QStringLiteral("SELECT Rank FROM MatchRankReport LIMIT 1"));
}

// --- Definition steps -----------------------------------------------------

// The old equipment layout is replaced whole: its data is not carried over.
bool RebuildEquipmentTable()
{
    return definitionStep([] {
        const catalog::Table& t = tableOf("Equipment");
        const QList<SavedView> views = dropViewsNaming(t.name);
        db::exec(QStringLiteral("DROP TABLE IF EXISTS Equipment"));
        createTable(t, true);
        restoreViews(views);
    });
}

// CashOptionSmallGroup is made together with CashOption.
bool CreateCashOptionTables()
{
    return definitionStep([] {
        createTable(tableOf("CashOption"), false);
        if (!catalog::liveTableExists(QStringLiteral("CashOptionSmallGroup")))
            createTable(tableOf("CashOptionSmallGroup"), false);
    });
}

bool CreateTeamTables()
{
    return definitionStep([] {
        createTable(tableOf("Team"), false);
        if (!catalog::liveTableExists(QStringLiteral("TeamShooter")))
            createTable(tableOf("TeamShooter"), false);
    });
}

// Makes the team types and gives Team its type column, every existing team
// becoming a "4 Man Teams" team. SQLite cannot add a required column with a
// relation to a table, so Team is built again with its rows.
bool CreateTeamTypeTable()
{
    return rebuildStep([] {
        createTable(tableOf("TeamType"), true);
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
        createTable(tableOf("Settings"), true);
        insertRow(catalog::emailTargetRow());
    });
}

// --- Steps through the shared connection ----------------------------------

void CreateComboAggEquipmentListQuery()
{
    reportedStep("CreateComboAggEquipmentListQuery", [] {
        unit([] {
            try {
                db::exec(QStringLiteral("DROP VIEW IF EXISTS ComboAggEquipmentList"));
            } catch (const AppError&) {
            }
            db::exec(catalog::equipmentViewSql());
        });
    });
}

bool CreateTieFields()
{
    return reportedStep("CreateTieFields", [] {
        if (!MatchRankReportTieFieldExists())
            unit([] { addColumn("MatchRankReport", "Tie"); });
        if (!ComboAggReportTieFieldExists()) {
            unit([] {
                // One unit: the tie column, the eight match averages and the
                // competitor number.
                const QStringList have = liveColumnNames(QStringLiteral("ComboAggReport"));
                for (const catalog::Column& c : tableOf("ComboAggReport").columns)
                    if (c.step == 4 && !have.contains(c.name, Qt::CaseInsensitive))
                        addColumn("ComboAggReport", qPrintable(c.name));
            });
        }
        if (!ComboAggReportCompetitorNumberFieldExists())
            unit([] { addColumn("ComboAggReport", "CompetitorNumber"); });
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
    return reportedStep("CreateCashOptionFields", [] {
        if (!MatchRankReportCashOptionFieldExists())
            unit([] { addColumn("MatchRankReport", "CashOption"); });
        if (!ComboAggReportCashOptionFieldExists())
            unit([] { addColumn("ComboAggReport", "CashOption"); });
    });
}

bool CashOptionSmallGroupRankField()
{
    return reportedStep("CashOptionSmallGroupRankField", [] {
        ReopenDatabase();
        if (!CashOptionSmallGroupRankFieldExists())
            unit([] { addColumn("CashOptionSmallGroup", "Rank"); });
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

bool CreateShooterKelvoIdField()
{
    return reportedStep("CreateShooterKelvoIdField", [] {
        if (!ShooterKelvoIdFieldExists())
            unit([] { addColumn("Shooter", "KelvoId"); });
    });
}

bool CreateMatchRankReportKelvoIdField()
{
    return reportedStep("CreateMatchRankReportKelvoIdField", [] {
        if (!MatchRankReportKelvoIdFieldExists())
            unit([] { addColumn("MatchRankReport", "KelvoId"); });
    });
}

bool CreateComboAggReportKelvoIdField()
{
    return reportedStep("CreateComboAggReportKelvoIdField", [] {
        if (!ComboAggReportKelvoIdFieldExists())
            unit([] { addColumn("ComboAggReport", "KelvoId"); });
    });
}

bool CreateShooterSSIdField()
{
    return reportedStep("CreateShooterSSIdField", [] {
        if (!ShooterSSIdFieldExists())
            unit([] { addColumn("Shooter", "SSId"); });
    });
}

bool CreateShooterCountryField()
{
    return reportedStep("CreateShooterCountryField", [] {
        if (!ShooterCountryFieldExists())
            unit([] { addColumn("Shooter", "Country"); });
    });
}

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

bool CreateMatchRankReportRankField()
{
    reportedStep("CreateMatchRankReportRankField", [] {
        if (!MatchRankReportRankFieldExists())
            unit([] { addColumn("MatchRankReport", "Rank"); });
    });
    return true;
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
    });
    return result;
}

} // namespace vl
