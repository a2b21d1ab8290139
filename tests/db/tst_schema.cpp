// The database a new program folder gets: the starting script brought up to
// date by the upgrade chain holds the whole layout, its built-in rows, its
// defaults, its size limits and its cascading deletes.
#include "db/catalog.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/connection.h"
#include "schemacompare.h"
#include "testsupport.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

using namespace vl;
using schematest::queryStrings;

namespace {

// Turns a Latin-1 literal into a QString. It is used throughout for SQL text and expected values.
QString n(const char* s)
{
    return QString::fromLatin1(s);
}

// Each table's row count against the one given, compared in one go.
bool rowsAre(const QList<QPair<QString, int>>& expected)
{
    // Both sides are built as "table=count" strings, so one qCompare shows every mismatching table
    // at once instead of stopping at the first. Callers wrap the result in QVERIFY so the slot
    // returns on failure.
    QStringList want, got;
    for (const auto& [table, rows] : expected) {
        want << QStringLiteral("%1=%2").arg(table).arg(rows);
        got << QStringLiteral("%1=%2").arg(table).arg(test::tableRows(table));
    }
    return QTest::qCompare(got, want, "row counts", "expected", __FILE__, __LINE__);
}

// Matches the key form the database generates: braces around 8-4-4-4-12 hex digits, upper case
// only. A lower-case key therefore fails, so this also checks case.
const QRegularExpression kKeyForm(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

// A value of the column's kind that the database accepts.
QVariant sample(const catalog::Column& c, int i)
{
    // Returns a value of the column's kind for a required column that the test does not target.
    // For Guid, i fills the last group, padded to 12 digits; for example, i = 7 gives
    // {00000000-0000-0000-0000-000000000007}, so a new i gives a new key. Date uses the ISO form
    // that the defaults test shows is accepted.
    switch (c.kind) {
    case catalog::Kind::Guid: return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
    case catalog::Kind::Text: return QStringLiteral("x");
    case catalog::Kind::Memo: return QStringLiteral("long text");
    case catalog::Kind::Boolean: return 1;
    case catalog::Kind::Date: return QStringLiteral("2024-06-01");
    case catalog::Kind::Single:
    case catalog::Kind::Double: return 0.5;
    // Any other kind, such as an integer, gets 1.
    default: return 1;
    }
}

} // namespace

// Most slots create a fresh test::ProgramFolder and query through db:: straight away, so each
// starts from a new database. The data-driven slots take their rows from catalog::tables(), which
// keeps the layout list as the single source.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Every table, column, key, index and relation of the layout, compared
    // with the file a new program folder gets.
    void wholeLayout_data()
    {
        // One row per table that is not FirstUse, so a failure names its table. This matches
        // schemaDifferences, which also leaves FirstUse tables out.
        QTest::addColumn<QString>("table");
        for (const catalog::Table& t : catalog::tables())
            if (t.origin != catalog::Origin::FirstUse)
                QTest::newRow(qPrintable(t.name)) << t.name;
    }
    void wholeLayout()
    {
        QFETCH(QString, table);
        test::ProgramFolder folder;
        QVERIFY(folder.isValid());
        // The row names come from catalog::tables(), so the lookup finds each one.
        const QStringList diffs = schematest::tableDifferences(*catalog::table(table));
        // All of a table's differences are shown together, one per line.
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
    }

    void noOtherTablesAndTheView()
    {
        test::ProgramFolder folder;
        // Covers what the per-table rows cannot: extra or missing tables and the required view.
        const QStringList diffs = schematest::schemaDifferences();
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
        // Foreign keys must be enforced on the connection the folder opens; the cascades and
        // orphan tests depend on this.
        QCOMPARE(test::countOf(n("PRAGMA foreign_keys")), 1);
    }

    // The exchanged tables' column order, written out once more here: the
    // exchange files depend on it position by position.
    void exchangedColumnOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        // Each row gives the expected live column names in order, joined by single spaces.
        QTest::newRow("Org") << n("Org")
                             << n("gOrgKey Abbrev OrgName Address1 Address2 City State Zip Phone Fax Email Website");
        QTest::newRow("Region") << n("Region") << n("gRegionKey gOrgKey RegionCode RegionName Description");
        QTest::newRow("Range") << n("Range")
                               << n("gRangeKey RangeName Contact Address1 Address2 City State Zip Phone Fax Email "
                                    "Website Benches Description Directions LiabilityDisclaimer IdNo");
        QTest::newRow("Shooter") << n("Shooter")
                                 << n("gShooterKey LastName FirstName MiddleName Suffix NickName FullName KelvoId "
                                      "SSId Country");
        QTest::newRow("ShooterAddress")
            << n("ShooterAddress")
            << n("gShooterKey Company Address1 Address2 City State Zip HomePhone WorkPhone Email");
        QTest::newRow("Shooter_Org") << n("Shooter_Org")
                                     << n("gShooterKey gOrgKey gRegionKey IdNo MemberType ExpirationDate");
        QTest::newRow("AggType") << n("AggType") << n("gAggTypeKey Abbrev Description Distance Shots");
        QTest::newRow("Shoot") << n("Shoot")
                               << n("gShootKey ShootName gRangeKey gOrgKey gRegionKey Units StartDate EndDate "
                                    "Benches FirstBench LastBench");
        QTest::newRow("Agg") << n("Agg") << n("gAggKey gShootKey gAggTypeKey AggDate MatchCount Warmup");
        QTest::newRow("ComboAgg") << n("ComboAgg") << n("gComboAggKey gShootKey Name");
        QTest::newRow("ComboAgg_Agg") << n("ComboAgg_Agg") << n("gComboAggKey gAggKey");
        QTest::newRow("Matches") << n("Matches")
                                 << n("gAggKey gShooterKey CompetitorNumber FlagRotation Match0 Match1 Match2 Match3 "
                                      "Match4 Match5 Match6 Match7 Match8 Agg DQ Exclude");
        QTest::newRow("Equipment") << n("Equipment")
                                   << n("gEquipmentKey gShooterKey gComboAggKey Action Caliber Barrel Smith Stock "
                                        "Stocker Blt_Wgt Pwdr_Wgt Scope_Pwr Primer Case Tuner Trigger");
        QTest::newRow("TeamType") << n("TeamType") << n("gTeamTypeKey TeamTypeName");
        QTest::newRow("Team") << n("Team") << n("gTeamKey gShootKey TeamName gTeamTypeKey");
        QTest::newRow("TeamShooter") << n("TeamShooter") << n("gTeamShooterKey gTeamKey gShooterKey");
        QTest::newRow("CashOption") << n("CashOption") << n("gCashOptionKey gShootKey gShooterKey");
    }
    void exchangedColumnOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        test::ProgramFolder folder;
        QStringList live;
        for (const auto& c : catalog::liveColumns(table))
            live << c.name;
        // The names are compared as one joined string, so a missing, extra or moved column all
        // fail the same comparison.
        QCOMPARE(live.join(QLatin1Char(' ')), columns);
        // The catalog must also mark the table as exchanged, which keeps this list and the flag in
        // step.
        QVERIFY(catalog::table(table)->exchanged);
    }

    // A few kinds and sizes as the layout states them, read from the file.
    void statedKinds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<bool>("required");
        QTest::addColumn<QString>("def");
        // declared is the type text exactly as stored, size included. def is the default as the
        // engine reports it, and an empty string means no default.
        QTest::newRow("Shooter.KelvoId") << n("Shooter") << n("KelvoId") << n("TEXT(20)") << false << QString();
        QTest::newRow("Shooter.SSId") << n("Shooter") << n("SSId") << n("INTEGER") << false << QString();
        QTest::newRow("Shooter.Country") << n("Shooter") << n("Country") << n("TEXT(40)") << false << QString();
        QTest::newRow("Shoot.FirstBench") << n("Shoot") << n("FirstBench") << n("INTEGER") << false << n("1");
        QTest::newRow("Matches.Agg") << n("Matches") << n("Agg") << n("DOUBLE") << false << n("0");
        QTest::newRow("Matches.DQ") << n("Matches") << n("DQ") << n("BOOLEAN") << true << n("0");
        QTest::newRow("Equipment.Case") << n("Equipment") << n("Case") << n("TEXT(15)") << false << QString();
        QTest::newRow("Team.TeamName") << n("Team") << n("TeamName") << n("TEXT(50)") << true << QString();
        QTest::newRow("Team.gTeamTypeKey") << n("Team") << n("gTeamTypeKey") << n("GUID") << true << QString();
        QTest::newRow("ComboAggReport.MatchAvg8")
            << n("ComboAggReport") << n("MatchAvg8") << n("SINGLE") << true << n("0");
        QTest::newRow("CashOptionSmallGroup.Group")
            << n("CashOptionSmallGroup") << n("Group") << n("SINGLE") << true << n("0");
        QTest::newRow("CashOptionSmallGroup.ShooterName")
            << n("CashOptionSmallGroup") << n("ShooterName") << n("TEXT(255)") << true << QString();
        QTest::newRow("MatchRankReport.Rank") << n("MatchRankReport") << n("Rank") << n("INTEGER") << false << n("0");
        QTest::newRow("Range.Directions") << n("Range") << n("Directions") << n("TEXT") << false << QString();
        QTest::newRow("DBVersion.DbVersion") << n("DBVersion") << n("DbVersion") << n("TEXT(20)") << true << QString();
        QTest::newRow("Settings.SettingValue")
            << n("Settings") << n("SettingValue") << n("TEXT(50)") << true << QString();
    }
    void statedKinds()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, declared);
        QFETCH(bool, required);
        QFETCH(QString, def);
        test::ProgramFolder folder;
        // found makes a misspelled or missing column fail instead of passing with nothing checked.
        bool found = false;
        for (const auto& c : catalog::liveColumns(table)) {
            if (c.name != column)
                continue;
            found = true;
            QCOMPARE(c.declaredType, declared);
            QCOMPARE(c.required, required);
            QCOMPARE(c.defaultSql, def);
        }
        QVERIFY(found);
    }

    void builtInRows()
    {
        test::ProgramFolder folder;
        // ORDER BY rowid checks the insertion order of the built-in team types as well as their
        // content.
        QCOMPARE(queryStrings(n("SELECT gTeamTypeKey, TeamTypeName FROM TeamType ORDER BY rowid")),
                 QStringList({n("{19C73329-8874-481B-BE08-7B5C6DEA17A8}|4 Man Teams"),
                              n("{6CABCC93-8CC8-2C42-8768-DFCE5940997D}|Foreign Shooters"),
                              n("{B20C011D-1862-3D46-AF46-82D3510963DE}|Women Shooters"),
                              n("{D65F9219-753E-3747-9EDE-981E56458E34}|First Time Shooters"),
                              n("{E28AE395-B231-0F48-9496-81468132B66D}|Parent-Child"),
                              n("{F9C2C680-71F1-0F48-B658-0298BAFC0694}|Husband-Wife")}));
        // upper() and the sort make the check independent of case and row order.
        QStringList reports = queryStrings(n("SELECT upper(Description) FROM Report"));
        reports.sort();
        QCOMPARE(reports, QStringList({n("COMBINATION AGG REPORT BY COMPETITOR NUMBER"),
                                       n("COMBINATION AGG REPORT BY NAME"), n("COMBINATION AGG REPORT BY RANK"),
                                       n("COMPETITOR LISTING BY COMPETITOR NUMBER"), n("COMPETITOR LISTING BY NAME"),
                                       n("FLAG SHARING SIGNUP LIST"),
                                       n("MAILING LABELS (AVERY 5160 2-5/8 X 1-3 ACROSS)"), n("TEAM REPORT")}));
        QCOMPARE(queryStrings(n("SELECT gReportKey, Description, FileName FROM Report WHERE gReportKey IN "
                                "('{900CEFA3-F964-49FE-84E7-6C85D543A2B3}', '{4F6E437D-2075-48E6-A695-08F6EFEFDA1B}') "
                                "ORDER BY FileName")),
                 QStringList({n("{900CEFA3-F964-49FE-84E7-6C85D543A2B3}|Combination Agg Report by Competitor "
                                "Number|ComboAggByCompNo.rpt"),
                              n("{4F6E437D-2075-48E6-A695-08F6EFEFDA1B}|Team Report|TeamSummary.rpt")}));
        // A NULL FileName would slip past NOT LIKE alone, because the comparison yields NULL, so
        // IS NULL is tested explicitly.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Report WHERE FileName IS NULL OR FileName NOT LIKE '%.rpt'")), 0);
        QCOMPARE(queryStrings(n("SELECT gSettingsKey, SettingName FROM Settings ORDER BY SettingName")),
                 QStringList({n("{009EAF59-6C49-0444-8DC2-91E886393FD9}|ArchiveEmailTarget"),
                              n("{8EE75C53-15B1-49B8-B6AB-8518222C837D}|EmailTarget")}));
        // The two recipients start empty, so nothing is mailed anywhere the user did not name.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Settings WHERE SettingValue = ''")), 2);
        // The stored version must equal the running program's version, which shows the file was
        // stamped as up to date.
        QCOMPARE(queryStrings(n("SELECT DbVersion FROM DbVersion")), QStringList{GetAppVersion()});
        // Agg types: four classes at three distances, five shots each.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM AggType")), 12);
        // With these filters, twelve distinct abbreviations means all twelve types have different
        // abbreviations, a description, five shots and one of the three distances.
        QCOMPARE(test::countOf(n("SELECT count(DISTINCT Abbrev) FROM AggType WHERE Description <> '' AND Shots = 5 AND "
                         "Distance IN (100, 200, 300)")),
                 12);
        // Built-in keys must have the same braced upper-case form as generated keys.
        for (const QString& k : queryStrings(n("SELECT gAggTypeKey FROM AggType UNION ALL SELECT gReportKey FROM Report")))
            QVERIFY2(kKeyForm.match(k).hasMatch(), qPrintable(k));
        // The starting file holds only what comes with it.
        QCOMPARE(test::countOf(n("SELECT (SELECT count(*) FROM Org) + (SELECT count(*) FROM Shooter) + "
                         "(SELECT count(*) FROM Shoot) + (SELECT count(*) FROM Team) + (SELECT count(*) FROM Range)")),
                 0);
    }

    void starterFileHoldsOnlyBaseTables()
    {
        // The folder gets the starting database, opened directly. Each catalog table must exist
        // exactly when its origin is Base.
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        QVERIFY(db::open(folder.databasePath()));
        for (const catalog::Table& t : catalog::tables())
            QCOMPARE(catalog::liveTableExists(t.name), t.origin == catalog::Origin::Base);
        // builtInRows finds eight reports in a ready folder, against six in the starting file.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Report")), 6);
        QVERIFY(EquipmentTunerFieldExists());
    }

    void secondRunChangesNothing()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        // One user row is added first, so the comparison also covers data that an update must
        // leave alone.
        db::exec(n("INSERT INTO Shoot (ShootName, Benches) VALUES ('Spring', 30)"));
        const QStringList before = schematest::dump();
        // Running the updates on an up-to-date file must change neither schema nor rows, and must
        // show no message; msgs collects the messages shown meanwhile.
        QVERIFY(DoDatabaseUpdates());
        QCOMPARE(schematest::dump(), before);
        QVERIFY(msgs->shown.isEmpty());
    }

    void defaults()
    {
        test::ProgramFolder folder;
        // Only ShootName and Benches are given, so the key and the bench columns come from
        // defaults.
        db::exec(n("INSERT INTO Shoot (ShootName, Benches) VALUES ('Spring', 30)"));
        const QString shoot = db::scalar(n("SELECT gShootKey FROM Shoot")).toString();
        QVERIFY2(kKeyForm.match(shoot).hasMatch(), qPrintable(shoot));
        // FirstBench and LastBench both default to 1.
        QCOMPARE(queryStrings(n("SELECT FirstBench, LastBench FROM Shoot")), QStringList{n("1|1")});
        // Keys compare without regard to case, as quoted text.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Shoot WHERE gShootKey = '%1'").arg(shoot.toLower())), 1);

        // Agg gets only its parent key, so its own key must be generated.
        db::exec(n("INSERT INTO Agg (gShootKey) VALUES (?)"), {shoot});
        // A key that is given is kept as given, not replaced by the default.
        db::exec(n("INSERT INTO Org (gOrgKey, OrgName) VALUES ('{11111111-2222-3333-4444-555555555555}', 'Given')"));
        db::exec(n("INSERT INTO Org (OrgName) VALUES ('Made')"));
        QCOMPARE(db::scalar(n("SELECT gOrgKey FROM Org WHERE OrgName = 'Given'")).toString(),
                 n("{11111111-2222-3333-4444-555555555555}"));
        const QStringList keys = queryStrings(
            n("SELECT gOrgKey FROM Org WHERE OrgName = 'Made' UNION ALL SELECT gAggKey FROM Agg"));
        QCOMPARE(keys.size(), 2);
        for (const QString& k : keys)
            QVERIFY2(kKeyForm.match(k).hasMatch(), qPrintable(k));
        // Database-made keys for the other tables that get one.
        db::exec(n("INSERT INTO Region (RegionName) VALUES ('R')"));
        db::exec(n("INSERT INTO Range (RangeName) VALUES ('R')"));
        db::exec(n("INSERT INTO ComboAgg (gShootKey, Name) VALUES (?, 'Two Gun')"), {shoot});
        db::exec(n("INSERT INTO Equipment (Caliber) VALUES ('6 PPC')"));
        for (const QString& k : queryStrings(n("SELECT gRegionKey FROM Region UNION ALL SELECT gRangeKey FROM Range "
                                               "UNION ALL SELECT gComboAggKey FROM ComboAgg UNION ALL SELECT "
                                               "gEquipmentKey FROM Equipment")))
            QVERIFY2(kKeyForm.match(k).hasMatch(), qPrintable(k));

        // A registration inserts only the two keys.
        const QString agg = db::scalar(n("SELECT gAggKey FROM Agg")).toString();
        db::exec(n("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{S1}', 'TEMP')"));
        db::exec(n("INSERT INTO Matches (gAggKey, gShooterKey) VALUES (?, '{S1}')"), {agg});
        // Unset match scores stay NULL, while the counters and flags default to 0.
        QCOMPARE(queryStrings(n("SELECT CompetitorNumber, FlagRotation, Agg, DQ, Exclude, Match0, Match8 FROM Matches")),
                 QStringList{n("0|0|0|0|0|<null>|<null>")});
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Matches WHERE DQ = False AND Exclude = FALSE")), 1);
        // TRUE and FALSE work in any letter case. The refused duplicate just below uses '{s1}', so
        // it also shows keys matching '{S1}' without regard to case.
        db::exec(n("UPDATE Matches SET DQ = True"));
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Matches WHERE DQ = TRUE")), 1);
        // A second score row of the same shooter in the same agg is refused.
        QVERIFY_THROWS_EXCEPTION(AppError,
                                 db::exec(n("INSERT INTO Matches (gAggKey, gShooterKey) VALUES (?, '{s1}')"), {agg}));
        // DQ takes only boolean values, and AggDate refuses a date that is not in year-month-day
        // form.
        QVERIFY_THROWS_EXCEPTION(AppError, db::exec(n("UPDATE Matches SET DQ = -1")));
        QVERIFY_THROWS_EXCEPTION(AppError, db::exec(n("UPDATE Agg SET AggDate = '06/01/2024'")));
        // The same date in ISO form is accepted.
        db::exec(n("UPDATE Agg SET AggDate = '2024-06-01'"));
        // Text compares without regard to case.
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Shooter WHERE LastName = 'temp'")), 1);
    }

    // Every sized text column refuses one character more than its size, in
    // the database itself.
    void textOverSizeRefused_data()
    {
        // Guid columns are tested alongside Text columns, each at its stated size.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        for (const catalog::Table& t : catalog::tables()) {
            if (t.origin == catalog::Origin::FirstUse)
                continue;
            for (const catalog::Column& c : t.columns)
                if (c.kind == catalog::Kind::Text || c.kind == catalog::Kind::Guid)
                    QTest::newRow(qPrintable(t.name + QLatin1Char('.') + c.name)) << t.name << c.name;
        }
    }
    void textOverSizeRefused()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        // The folder is made on the first data row and reused by the later ones, which saves
        // building a database per column. Each insert is rolled back, so rows do not pile up.
        static test::ProgramFolder* folder = nullptr;
        if (!folder) {
            folder = new test::ProgramFolder;
            db::exec(n("PRAGMA foreign_keys = OFF")); // rows without parents are fine here
        }
        const catalog::Table& t = *catalog::table(table);
        const catalog::Column& target = *t.column(column);
        // Fills the target and only those other columns an insert cannot leave out: required, not
        // AutoIncrement and with no default. The database fills every other column itself.
        auto insert = [&](int length) {
            db::Transaction tx;
            QStringList cols;
            QStringList marks;
            QVariantList values;
            // serial is static, so each Guid sample is distinct across columns, rows and calls.
            static int serial = 0;
            for (const catalog::Column& c : t.columns) {
                if (&c != &target && (!c.required || c.kind == catalog::Kind::AutoIncrement || !c.defaultSql.isEmpty()))
                    continue;
                cols << QLatin1Char('"') + c.name + QLatin1Char('"');
                marks << n("?");
                // The target gets exactly length 'A' characters; a size of 20, for example, gives
                // 20 and then 21 in the two calls.
                values << (&c == &target ? QVariant(QString(length, QLatin1Char('A'))) : sample(c, ++serial));
            }
            db::exec(n("INSERT INTO \"%1\" (%2) VALUES (%3)").arg(t.name, cols.join(n(", ")), marks.join(n(", "))),
                     values);
            tx.rollback();
        };
        // The exact size must be accepted first, which shows the row is otherwise valid, so the
        // refusal of one character more can only come from the size limit.
        insert(target.size);
        QVERIFY_THROWS_EXCEPTION(AppError, insert(target.size + 1));
    }

    // The cascading deletes, through the program's own open routine.
    void cascades()
    {
        test::ProgramFolder folder;
        QVERIFY(db::open(folder.databasePath()));
        auto ex = [](const char* sql) { db::exec(QString::fromLatin1(sql)); };
        ex("INSERT INTO Org (gOrgKey, Abbrev) VALUES ('{O1}', 'KELVO')");
        ex("INSERT INTO Region (gRegionKey, gOrgKey) VALUES ('{R1}', '{O1}')");
        ex("INSERT INTO Range (gRangeKey, RangeName) VALUES ('{G1}', 'Home')");
        // Three shooters, each with an address and a membership in the one organisation and
        // region.
        for (const char* s : {"{S1}", "{S2}", "{S3}"}) {
            db::exec(n("INSERT INTO Shooter (gShooterKey, LastName) VALUES (?, 'X')"), {n(s)});
            db::exec(n("INSERT INTO ShooterAddress (gShooterKey) VALUES (?)"), {n(s)});
            db::exec(n("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES (?, '{O1}', '{R1}')"),
                     {n(s)});
        }
        // Two shoots with suffix 1 and 2, so k("A") gives "{A1}" or "{A2}". Each has an agg, a
        // combination agg linked to it and two teams. Each shooter gets a score row, equipment, a
        // cash option and two team memberships.
        for (const char* p : {"1", "2"}) {
            const QString P = n(p);
            auto k = [&](const char* kind) { return QStringLiteral("{%1%2}").arg(n(kind), P); };
            db::exec(n("INSERT INTO Shoot (gShootKey, gOrgKey, gRegionKey, gRangeKey) VALUES (?, '{O1}', '{R1}', '{G1}')"),
                     {k("SH")});
            db::exec(n("INSERT INTO Agg (gAggKey, gShootKey) VALUES (?, ?)"), {k("A"), k("SH")});
            db::exec(n("INSERT INTO ComboAgg (gComboAggKey, gShootKey) VALUES (?, ?)"), {k("C"), k("SH")});
            db::exec(n("INSERT INTO ComboAgg_Agg (gComboAggKey, gAggKey) VALUES (?, ?)"), {k("C"), k("A")});
            // TW teams use the Women Shooters type key and T4 teams the 4 Man Teams key, both
            // listed in builtInRows; the type delete below relies on this.
            db::exec(n("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, 'T', "
                       "'{B20C011D-1862-3D46-AF46-82D3510963DE}')"),
                     {k("TW"), k("SH")});
            db::exec(n("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES (?, ?, 'T', "
                       "'{19C73329-8874-481B-BE08-7B5C6DEA17A8}')"),
                     {k("T4"), k("SH")});
            for (const char* s : {"{S1}", "{S2}", "{S3}"}) {
                const QString S = n(s);
                db::exec(n("INSERT INTO Matches (gAggKey, gShooterKey) VALUES (?, ?)"), {k("A"), S});
                db::exec(n("INSERT INTO Equipment (gShooterKey, gComboAggKey) VALUES (?, ?)"), {S, k("C")});
                db::exec(n("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, ?, ?)"),
                         {k("CO") + S, k("SH"), S});
                db::exec(n("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)"),
                         {k("TSW") + S, k("TW"), S});
                db::exec(n("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES (?, ?, ?)"),
                         {k("TS4") + S, k("T4"), S});
            }
        }
        auto rows = [](const char* table) { return test::tableRows(QString::fromLatin1(table)); };

        // A shoot takes everything of its own, and nothing of another shoot.
        ex("DELETE FROM Shoot WHERE gShootKey = '{SH1}'");
        // Each shoot-owned table keeps exactly the second shoot's half. TeamShooter, for example,
        // goes from 12 to 6, which is two teams times three shooters.
        QVERIFY(rowsAre({{"Agg", 1}, {"Matches", 3}, {"ComboAgg", 1}, {"ComboAgg_Agg", 1}, {"Equipment", 3},
                          {"Team", 2}, {"TeamShooter", 6}, {"CashOption", 3}}));
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Agg WHERE gShootKey = '{SH2}'")), 1);
        QVERIFY(rowsAre({{"Shooter", 3}, {"Shooter_Org", 3}}));
        // Org, Region and Range hold one row each, and none of them belongs to a shoot.
        QCOMPARE(rows("Org") + rows("Region") + rows("Range"), 3);
        // The built-in rows are untouched: six team types and twelve agg types.
        QVERIFY(rowsAre({{"TeamType", 6}, {"AggType", 12}}));

        // A team takes its members.
        ex("DELETE FROM Team WHERE gTeamKey = '{T42}'");
        // {T42} had three members, which leaves the three of {TW2}.
        QCOMPARE(rows("TeamShooter"), 3);
        // A team type takes its teams in every shoot, with their members.
        ex("INSERT INTO Team (gTeamKey, gShootKey, TeamName, gTeamTypeKey) VALUES ('{T42}', '{SH2}', 'T', "
           "'{19C73329-8874-481B-BE08-7B5C6DEA17A8}')");
        // {T42} is added again with the 4 Man type first, so deleting the Women Shooters type
        // removes only {TW2} and its three members.
        ex("DELETE FROM TeamType WHERE TeamTypeName = 'Women Shooters'");
        QCOMPARE(queryStrings(n("SELECT gTeamKey FROM Team")), QStringList{n("{T42}")});
        QCOMPARE(rows("TeamShooter"), 0);
        // This member gives the shooter delete below a team row to remove.
        ex("INSERT INTO TeamShooter (gTeamShooterKey, gTeamKey, gShooterKey) VALUES ('{X}', '{T42}', '{S1}')");

        // A shooter takes his cash-option, team, membership, score and
        // equipment rows; his address row is the editor's to delete.
        ex("DELETE FROM Shooter WHERE gShooterKey = '{S1}'");
        QCOMPARE(test::countOf(n("SELECT count(*) FROM CashOption WHERE gShooterKey = '{S1}'")), 0);
        QCOMPARE(rows("TeamShooter"), 0);
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Shooter_Org WHERE gShooterKey = '{S1}'")), 0);
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Matches WHERE gShooterKey = '{S1}'")), 0);
        QCOMPARE(test::countOf(n("SELECT count(*) FROM Equipment WHERE gShooterKey = '{S1}'")), 0);
        // Three cash options were left after the shoot delete, and removing {S1}'s one leaves 2.
        // All addresses stay.
        QVERIFY(rowsAre({{"CashOption", 2}, {"ShooterAddress", 3}}));

        // An agg leaves the combination aggs it belonged to; a combination
        // agg takes its members and equipment.
        ex("DELETE FROM Agg WHERE gAggKey = '{A2}'");
        // Deleting {A2} removes its combination link and the score rows of the two remaining
        // shooters, while {C2} itself stays.
        QVERIFY(rowsAre({{"ComboAgg_Agg", 0}, {"Matches", 0}, {"ComboAgg", 1}}));
        ex("DELETE FROM ComboAgg");
        // The two equipment rows left for {C2} go with it.
        QCOMPARE(rows("Equipment"), 0);

        // An organisation takes its regions; shoots and memberships that name
        // it stay (they have no relation to it).
        ex("DELETE FROM Org");
        // {SH2} and the two remaining memberships survive the organisation delete, even though
        // they name it.
        QVERIFY(rowsAre({{"Region", 0}, {"Shoot", 1}, {"Shooter_Org", 2}}));
        ex("DELETE FROM Range");
        // Deleting the range likewise leaves the shoot in place.
        QCOMPARE(rows("Shoot"), 1);
    }

    void relationsRefuseOrphans_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("accepted");
        // Each row is one statement run against the fixture below; accepted says whether exec must
        // succeed.
        QTest::newRow("cash option, no shoot")
            << n("INSERT INTO CashOption VALUES ('{C}', '{NOSHOOT}', '{S1}')") << false;
        QTest::newRow("cash option, no shooter")
            << n("INSERT INTO CashOption VALUES ('{C}', '{SH1}', '{NOSHOOTER}')") << false;
        QTest::newRow("team member, no team") << n("INSERT INTO TeamShooter VALUES ('{M}', '{NOTEAM}', '{S1}')") << false;
        QTest::newRow("team member, no shooter")
            << n("INSERT INTO TeamShooter VALUES ('{M}', '{T1}', '{NOSHOOTER}')") << false;
        QTest::newRow("team, no type") << n("INSERT INTO Team VALUES ('{T2}', '{SH1}', 'T', '{NOTYPE}')") << false;
        QTest::newRow("agg, no shoot") << n("INSERT INTO Agg (gShootKey) VALUES ('{NOSHOOT}')") << false;
        QTest::newRow("score row, no agg")
            << n("INSERT INTO Matches (gAggKey, gShooterKey) VALUES ('{NOAGG}', '{S1}')") << false;
        // A shoot file brings memberships and shoots naming organisations,
        // regions and ranges it does not hold.
        QTest::newRow("membership, unknown organisation")
            << n("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey) VALUES ('{S1}', '{NOORG}', '{NOREG}')")
            << true;
        QTest::newRow("shoot, unknown organisation, region, range")
            << n("INSERT INTO Shoot (gOrgKey, gRegionKey, gRangeKey) VALUES ('{NOORG}', '{NOREG}', '{NORANGE}')")
            << true;
        QTest::newRow("agg, unknown agg type")
            << n("INSERT INTO Agg (gShootKey, gAggTypeKey) VALUES ('{SH1}', '{NOTYPE}')") << true;
    }
    void relationsRefuseOrphans()
    {
        QFETCH(QString, sql);
        QFETCH(bool, accepted);
        test::ProgramFolder folder;
        // The fixture is shooter {S1}, shoot {SH1} and team {T1} of the 4 Man type, so each
        // refused row lacks only the parent its name gives.
        db::exec(n("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{S1}', 'X')"));
        db::exec(n("INSERT INTO Shoot (gShootKey) VALUES ('{SH1}')"));
        db::exec(n("INSERT INTO Team VALUES ('{T1}', '{SH1}', 'T', '{19C73329-8874-481B-BE08-7B5C6DEA17A8}')"));
        bool ok = true;
        try {
            // Any AppError counts as a refusal; which constraint failed is not checked.
            db::exec(sql);
        } catch (const AppError&) {
            ok = false;
        }
        QCOMPARE(ok, accepted);
    }

    // The data layer reads kind and size from the declared type.
    void declaredTypesReadBack()
    {
        // No folder is needed: this checks only that a column's declared type, read back, gives
        // the described kind and size.
        for (const catalog::Table& t : catalog::tables())
            for (const catalog::Column& c : t.columns) {
                int size = -1;
                const catalog::Kind k = catalog::kindFromDeclaredType(catalog::declaredType(c), &size,
                                                                      c.kind == catalog::Kind::AutoIncrement);
                // Kinds are compared by name, so a failure prints readable values.
                QCOMPARE(catalog::kindName(k), catalog::kindName(c.kind));
                QCOMPARE(size, c.size);
            }
    }
};

// Runs the slots without a GUI application object.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
