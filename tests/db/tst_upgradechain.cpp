// The upgrade chain on older and damaged files: rows kept, the full layout
// reached, and a failing step never stopping the start.
#include "db/catalog.h"
#include "db/opendatabase.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/connection.h"
#include "schemacompare.h"
#include "testsupport.h"

#include <QFile>
#include <QSqlQuery>
#include <QTest>
#include <sqlite3.h>

using namespace vl;
using vl::test::countOf;
using schematest::queryStrings;

namespace {

QString n(const char* s)
{
    return QString::fromLatin1(s);
}
void ex(const char* sql)
{
    db::exec(QString::fromLatin1(sql));
}

// An older file: the old equipment layout with an index and a row, teams
// from before team types with members and a view naming them, shoots with
// bench counts but no bench range, and shooters.
void makeOlderFile()
{
    ex("DROP TABLE Equipment");
    ex("CREATE TABLE Equipment (gEquipmentKey GUID NOT NULL PRIMARY KEY, gShooterKey GUID, gComboAggKey GUID, "
       "ComboAggKey GUID, Action TEXT(25), Barrel TEXT(20), BarrelLen TEXT(10), BarrelDia TEXT(10), RifleWgt TEXT(10), "
       "StockMaker TEXT(20), StockModel TEXT(20), Cartridge TEXT(20), Caliber TEXT(10), GunSmith TEXT(25), "
       "Stocker TEXT(20), BulletMaker TEXT(20), BulletWgt TEXT(10), Ogive TEXT(10), Powder TEXT(20), "
       "PowderWgt TEXT(10), Primer TEXT(15), \"Case\" TEXT(15), Scope TEXT(20), ScopePower TEXT(10), "
       "FrontRest TEXT(20), RearBag TEXT(20))");
    ex("CREATE INDEX Equipment_ComboAggKey ON Equipment (ComboAggKey)");
    ex("INSERT INTO Equipment (gEquipmentKey, Caliber) VALUES ('{E1}', '6 PPC')");
    ex("INSERT INTO Shooter (gShooterKey, LastName) VALUES ('{S1}', 'Kestrel'), ('{S2}', 'Amos')");
    ex("INSERT INTO Shoot (gShootKey, ShootName, Benches) VALUES ('{SH1}', 'Spring', 30), ('{SH2}', 'Fall', 24)");
    const catalog::Table& team = *catalog::table(n("Team"));
    const catalog::Table& member = *catalog::table(n("TeamShooter"));
    for (const catalog::Table* t : {&team, &member}) {
        db::exec(catalog::createTableSql(*t, false));
        for (const QString& sql : catalog::createIndexSql(*t, t->columnNames(false)))
            db::exec(sql);
    }
    ex("INSERT INTO Team (gTeamKey, gShootKey, TeamName) VALUES ('{T1}', '{SH1}', 'Alpha'), ('{T2}', '{SH2}', 'Beta')");
    ex("INSERT INTO TeamShooter VALUES ('{M1}', '{T1}', '{S1}'), ('{M2}', '{T1}', '{S2}'), ('{M3}', '{T2}', '{S1}')");
    ex("CREATE VIEW TeamRankQuery AS SELECT Team.TeamName, count(*) AS Members FROM Team INNER JOIN TeamShooter "
       "ON Team.gTeamKey = TeamShooter.gTeamKey GROUP BY Team.TeamName");
}

// CashOptionSmallGroup as the first layout made it, its names of at most 60
// characters.
void makeNarrowCashOptionSmallGroup()
{
    catalog::Table narrow = *catalog::table(n("CashOptionSmallGroup"));
    for (catalog::Column& c : narrow.columns)
        if (c.name == n("ShooterName"))
            c.size = 60;
    db::exec(catalog::createTableSql(narrow, true));
}

} // namespace

class TestDbUpdate : public QObject {
    Q_OBJECT
private slots:
    void olderFileIsUpgradedInPlace()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        QVERIFY(db::open(folder.databasePath()));
        makeOlderFile();
        QVERIFY(OpenDatabase());
        QVERIFY(msgs->shown.isEmpty());
        const QStringList diffs = schematest::schemaDifferences();
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));

        // The old equipment layout is gone with its rows and its index.
        QCOMPARE(countOf(n("SELECT count(*) FROM Equipment")), 0);
        QCOMPARE(countOf(n("SELECT count(*) FROM sqlite_master WHERE name = 'Equipment_ComboAggKey'")), 0);
        // Shoots get the bench range 1 to their bench count.
        QCOMPARE(queryStrings(n("SELECT gShootKey, FirstBench, LastBench FROM Shoot ORDER BY gShootKey")),
                 QStringList({n("{SH1}|1|30"), n("{SH2}|1|24")}));
        // Teams keep their rows and members and become "4 Man Teams".
        QCOMPARE(queryStrings(n("SELECT gTeamKey, gShootKey, TeamName, gTeamTypeKey FROM Team ORDER BY gTeamKey")),
                 QStringList({n("{T1}|{SH1}|Alpha|{19C73329-8874-481B-BE08-7B5C6DEA17A8}"),
                              n("{T2}|{SH2}|Beta|{19C73329-8874-481B-BE08-7B5C6DEA17A8}")}));
        QCOMPARE(countOf(n("SELECT count(*) FROM TeamShooter")), 3);
        QCOMPARE(countOf(n("SELECT count(*) FROM Shooter")), 2);
        // The view that named the rebuilt table is there again and works.
        QCOMPARE(queryStrings(n("SELECT TeamName, Members FROM TeamRankQuery ORDER BY TeamName")),
                 QStringList({n("Alpha|2"), n("Beta|1")}));
        QCOMPARE(countOf(n("PRAGMA foreign_keys")), 1);
        QCOMPARE(countOf(n("SELECT count(*) FROM pragma_foreign_key_check")), 0);

        // A second start changes nothing.
        const QStringList before = schematest::dump();
        QVERIFY(OpenDatabase());
        QCOMPARE(schematest::dump(), before);

        // Deleting the type given to the old teams deletes them.
        ex("DELETE FROM TeamType WHERE gTeamTypeKey = '{19C73329-8874-481B-BE08-7B5C6DEA17A8}'");
        QCOMPARE(countOf(n("SELECT count(*) FROM Team")), 0);
        QCOMPARE(countOf(n("SELECT count(*) FROM TeamShooter")), 0);
    }

    // A file made by the starting script ends with exactly the layout an
    // older file ends with.
    void freshAndOlderFilesEndTheSame()
    {
        QStringList fresh;
        {
            test::ProgramFolder folder;
            fresh = queryStrings(n("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name"));
        }
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        QVERIFY(db::open(folder.databasePath()));
        makeOlderFile();
        ex("DROP VIEW TeamRankQuery");
        QVERIFY(DoDatabaseUpdates());
        QCOMPARE(queryStrings(n("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name")), fresh);
    }

    void settingsRows()
    {
        test::ProgramFolder folder;
        ex("DELETE FROM Settings");
        QVERIFY(DoDatabaseUpdates());
        // The archive address comes back at every start, the other does not.
        QCOMPARE(queryStrings(n("SELECT gSettingsKey, SettingName FROM Settings")),
                 QStringList{n("{009EAF59-6C49-0444-8DC2-91E886393FD9}|ArchiveEmailTarget")});
        ex("DROP TABLE Settings");
        QVERIFY(DoDatabaseUpdates());
        QCOMPARE(countOf(n("SELECT count(*) FROM Settings")), 2);
        ex("DELETE FROM Report WHERE gReportKey = '{4F6E437D-2075-48E6-A695-08F6EFEFDA1B}'");
        QVERIFY(DoDatabaseUpdates());
        QCOMPARE(countOf(n("SELECT count(*) FROM Report")), 8);
    }

    // A failing step: its message (or none), nothing half done, the rest of
    // the chain done and the start going on.
    void failingStepGoesOn_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("procedures"); // of the boxes shown, in order
        QTest::addColumn<QString>("missing");        // a table that must not exist afterwards
        QTest::newRow("damaged MatchRankReport")
            << n("DROP TABLE MatchRankReport")
            << QStringList{n("CreateTieFields"), n("CreateCashOptionFields"), n("CreateMatchRankReportKelvoIdField"),
                           n("CreateMatchRankReportRankField")}
            << n("MatchRankReport");
        QTest::newRow("report insert refused")
            << n("CREATE TRIGGER NoReports BEFORE INSERT ON Report BEGIN SELECT RAISE(ABORT, 'refused'); END")
            << QStringList{n("AddReportRecords")} << QString();
        // The second index of the cash-option step clashes: the step fails
        // after making CashOption, which must not stay made.
        QTest::newRow("cash-option tables half made")
            << n("CREATE INDEX CashOption_gShooterKey ON Shooter (FirstName)")
            << QStringList{n("CashOptionSmallGroupRankField")} << n("CashOption");
        // The team rebuild fails at its last index: TeamType must not stay
        // made, and the teams keep their rows.
        QTest::newRow("team rebuild fails")
            << n("CREATE INDEX Team_gTeamTeamTypeKey ON Shooter (FirstName)") << QStringList{} << n("TeamType");
    }
    void failingStepGoesOn()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, procedures);
        QFETCH(QString, missing);
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        QVERIFY(db::open(folder.databasePath()));
        makeOlderFile();
        db::exec(damage);

        QVERIFY(OpenDatabase()); // the version check passes: the stamp was written
        QStringList shown;
        for (const auto& s : msgs->shown) {
            QCOMPARE(s.title, n("Application Error"));
            shown << s.prompt.section(n(" Procedure "), 1).section(QLatin1Char('\r'), 0, 0);
            QVERIFY(s.prompt.startsWith(n("Error in Module modVorlane Procedure ")));
        }
        QCOMPARE(shown, procedures);
        if (!missing.isEmpty())
            QVERIFY(!catalog::liveTableExists(missing));

        // The rest of the chain is done.
        QCOMPARE(GetDbVersion(), GetAppVersion());
        QVERIFY(ShootFirstBenchFieldExists());
        QVERIFY(ShooterCountryFieldExists());
        QVERIFY(ComboAggReportKelvoIdFieldExists());
        QVERIFY(SettingsTableExists());
        QCOMPARE(countOf(n("SELECT count(*) FROM Settings")), 2);
        QVERIFY(EquipmentTunerFieldExists());
        QCOMPARE(countOf(n("SELECT count(*) FROM TeamShooter")), 3);
        QCOMPARE(countOf(n("SELECT count(*) FROM Team")), 2);
        QCOMPARE(countOf(n("PRAGMA foreign_keys")), 1);
        if (missing != QLatin1String("CashOption"))
            QVERIFY(CashOptionSmallGroupRankFieldExists());
        else
            QVERIFY(!catalog::liveTableExists(n("CashOptionSmallGroup")));
        if (missing == QLatin1String("TeamType"))
            QVERIFY(!db::probe(n("SELECT gTeamTypeKey FROM Team LIMIT 1")));

        // Once the damage is mended the next start finishes the work.
        if (damage.startsWith(QLatin1String("CREATE INDEX"))) {
            db::exec(n("DROP INDEX ") + damage.section(QLatin1Char(' '), 2, 2));
            msgs->clear();
            QVERIFY(OpenDatabase());
            QVERIFY(msgs->shown.isEmpty());
            const QStringList diffs = schematest::schemaDifferences();
            QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
        }
    }

    // A start on an up-to-date file writes nothing: with another program
    // holding the write lock it opens without an error box, and its layout
    // and stamp stay as they were. A stored view whose text differs from the
    // program's is made again.
    void upToDateFileIsNotWritten()
    {
        test::ProgramFolder folder;
        test::MessageScope msgs;
        const QString stamp = n("SELECT rowid || DbVersion FROM DbVersion");
        const QString layout = n("PRAGMA schema_version");
        const QString stampBefore = db::scalar(stamp).toString();
        const qint64 layoutBefore = db::scalar(layout).toLongLong();
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(folder.databasePath()).constData(), &other, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        const bool opened = OpenDatabase();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QVERIFY(opened);
        QVERIFY2(!msgs->anyTitled(n("Application Error")), qPrintable(msgs->titles().join(QLatin1Char('|'))));
        QCOMPARE(db::scalar(stamp).toString(), stampBefore);
        QCOMPARE(db::scalar(layout).toLongLong(), layoutBefore);

        ex("DROP VIEW ComboAggEquipmentList");
        ex("CREATE VIEW ComboAggEquipmentList AS SELECT Rank FROM ComboAggReport");
        QVERIFY(DoDatabaseUpdates());
        QCOMPARE(db::scalar(n("SELECT sql FROM sqlite_master WHERE name = 'ComboAggEquipmentList'")).toString(),
                 catalog::equipmentViewSql());
        QVERIFY(msgs->shown.isEmpty());
    }

    // A file whose cash-option best groups hold names of 60 characters at
    // most: the table is built again at the layout's width with its rows,
    // the stamp stays the program's, and the next start leaves it alone.
    void narrowCashOptionNamesWidened()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        QVERIFY(db::open(folder.databasePath()));
        makeNarrowCashOptionSmallGroup();
        ex("INSERT INTO CashOptionSmallGroup (\"Match\", CompetitorNumber, ShooterName, \"Group\", Rank) "
           "VALUES ('Match 1', '101', 'Ann Baker', 0.125, 1)");
        const QString longName = QString(50, QLatin1Char('F')) + QLatin1Char(' ') + QString(50, QLatin1Char('L'));
        QVERIFY(!db::probe(n("INSERT INTO CashOptionSmallGroup (\"Match\", CompetitorNumber, ShooterName) "
                             "VALUES ('Match 2', '102', '") + longName + n("')")));
        QVERIFY(!CashOptionSmallGroupShooterNameWide());

        QVERIFY(OpenDatabase());
        QVERIFY2(msgs->shown.isEmpty(), qPrintable(msgs->titles().join(QLatin1Char('|'))));
        QVERIFY(CashOptionSmallGroupShooterNameWide());
        const QStringList diffs = schematest::schemaDifferences();
        QVERIFY2(diffs.isEmpty(), qPrintable(diffs.join(QLatin1Char('\n'))));
        QCOMPARE(queryStrings(n("SELECT CashOptionSmallGroupKey, \"Match\", CompetitorNumber, ShooterName, "
                                "\"Group\", Rank FROM CashOptionSmallGroup")),
                 QStringList{n("1|Match 1|101|Ann Baker|0.125|1")});
        db::exec(n("INSERT INTO CashOptionSmallGroup (\"Match\", CompetitorNumber, ShooterName) VALUES (?, ?, ?)"),
                 {n("Match 2"), n("102"), longName});
        QCOMPARE(db::scalar(n("SELECT ShooterName FROM CashOptionSmallGroup WHERE CompetitorNumber = '102'")).toString(),
                 longName);
        QCOMPARE(GetDbVersion(), GetAppVersion());

        const qint64 layout = db::scalar(n("PRAGMA schema_version")).toLongLong();
        QVERIFY(OpenDatabase());
        QCOMPARE(db::scalar(n("PRAGMA schema_version")).toLongLong(), layout);
    }

    // A failing widening is told under its own name and the start goes on.
    void failingWideningGoesOn()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        test::MessageScope msgs;
        QVERIFY(db::open(folder.databasePath()));
        makeNarrowCashOptionSmallGroup();
        // The rebuilt table cannot take the name the rebuild gives it.
        ex("CREATE TABLE CashOptionSmallGroup__rebuild (x)");
        QVERIFY(OpenDatabase());
        QStringList shown;
        for (const auto& s : msgs->shown)
            shown << s.prompt.section(n(" Procedure "), 1).section(QLatin1Char('\r'), 0, 0);
        QCOMPARE(shown, QStringList{n("WidenCashOptionSmallGroupShooterName")});
        QVERIFY(!CashOptionSmallGroupShooterNameWide());
        QCOMPARE(GetDbVersion(), GetAppVersion());
        ex("DROP TABLE CashOptionSmallGroup__rebuild");
        msgs->clear();
        QVERIFY(OpenDatabase());
        QVERIFY(msgs->shown.isEmpty());
        QVERIFY(CashOptionSmallGroupShooterNameWide());
    }

    // A probe sees the file as it is: a column named in double quotes would
    // read as a text constant when it is missing.
    void probesFailOnMissingColumns()
    {
        test::ProgramFolder folder(test::ProgramFolder::StartingDatabase);
        QVERIFY(db::open(folder.databasePath()));
        QVERIFY(!ShooterKelvoIdFieldExists());
        QVERIFY(!ShootFirstBenchFieldExists());
        QVERIFY(!MatchRankReportRankFieldExists());
        QVERIFY(!CashOptionTableExists());
        QVERIFY(!TeamTableExists());
        QVERIFY(EquipmentTunerFieldExists());
        QVERIFY(DoDatabaseUpdates());
        QVERIFY(ShooterKelvoIdFieldExists());
        QVERIFY(CashOptionSmallGroupRankFieldExists());
        QVERIFY(TeamTypeTableExists());
    }
};

QTEST_GUILESS_MAIN(TestDbUpdate)
#include "tst_upgradechain.moc"
