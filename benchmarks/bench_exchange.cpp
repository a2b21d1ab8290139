// The exchange files of a shoot of 300 shooters and 10 aggs: writing the
// shoot file, reading it back into the database that holds the shoot (the
// replacing import, answered Yes), both in one round, and the shooter file
// the same way. Beside them a bare SQLite copy of the same rows into a second
// database file, the floor for any import.
// The round trip of the shoot file should stay within 1 s.
#include "benchmain.h"
#include "exchange/exchangefiles.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vl;

namespace {
constexpr int Shooters = 300;
constexpr int Aggs = 10;

const QString kShoot = QStringLiteral("{5A000000-0000-0000-0000-000000000001}");
const QString kOrg = QStringLiteral("{0A000000-0000-0000-0000-000000000001}");
const QString kRegion = QStringLiteral("{0B000000-0000-0000-0000-000000000001}");
const QString kRange = QStringLiteral("{0C000000-0000-0000-0000-000000000001}");
const QString kAggType = QStringLiteral("{0E000000-0000-0000-0000-000000000001}");

std::unique_ptr<test::ProgramFolder> g_folder;
std::unique_ptr<test::MessageScope> g_msgs;

QString key(const char* head, int i)
{
    return QStringLiteral("{%1-0000-0000-0000-%2}").arg(QLatin1String(head)).arg(i, 12, 10, QLatin1Char('0'));
}

void setUp()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    g_msgs = std::make_unique<test::MessageScope>();
    db::Transaction t;
    db::exec("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES (?, 'NBRSA', 'National Bench Rest')", {kOrg});
    db::exec("INSERT INTO Region (gRegionKey, gOrgKey, RegionCode, RegionName) VALUES (?, ?, 'SW', 'Southwest')",
             {kRegion, kOrg});
    db::exec("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches, Directions) VALUES (?, 'Hill Range', "
             "'Austin', 'TX', 30, ?)",
             {kRange, QStringLiteral("North on 35\r\nLeft at the gate")});
    db::exec("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) VALUES (?, 'HV100', "
             "'Heavy Varmint 100', 100, 5)",
             {kAggType});
    db::exec("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey, Units, StartDate, EndDate, "
             "Benches) VALUES (?, 'Spring Fling', ?, ?, ?, 0, '2024-06-05', '2024-06-07', 30)",
             {kShoot, kRange, kOrg, kRegion});
    for (int a = 0; a < Aggs; ++a)
        db::exec("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES (?, ?, ?, ?, "
                 "5, 0)",
                 {key("0F000000", a), kShoot, kAggType, QStringLiteral("2024-06-0%1").arg(5 + a % 3)});
    for (int s = 0; s < Shooters; ++s) {
        const QString shooter = key("0D000000", s);
        db::exec("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)",
                 {shooter, QStringLiteral("O'Last%1").arg(s % 97), QStringLiteral("Zoë%1").arg(s)});
        db::exec("INSERT INTO Shooter_Org (gShooterKey, gOrgKey, gRegionKey, IdNo, ExpirationDate) VALUES (?, ?, ?, "
                 "?, '2025-12-31')",
                 {shooter, kOrg, kRegion, QString::number(1000 + s)});
        db::exec("INSERT INTO ShooterAddress (gShooterKey, Address1, City, State, Zip, Email) VALUES (?, ?, "
                 "'Montréal', 'QC', '12345', 'x@example.org')",
                 {shooter, QStringLiteral("%1 Main Street").arg(s)});
        for (int a = 0; a < Aggs; ++a)
            db::exec("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, FlagRotation, Match0, Match1, "
                     "Match2, Match3, Match4, Agg) VALUES (?, ?, ?, ?, 0.25, 0.1875, 0.3125, 0.2, 0.275, 0.245)",
                     {key("0F000000", a), shooter, 100 + s, 1 + s % 3});
    }
    t.commit();
}

QString file(const char* name) { return g_folder->file(QString::fromLatin1(name)); }

void exportShoot(benchmark::State& state)
{
    QString error;
    if (!exchange::bExportShoot(file("shoot.vnl"), kShoot, error))
        state.SkipWithError("the export failed");
}

void importShoot(benchmark::State& state)
{
    (*g_msgs)->clear();
    (*g_msgs)->answer(true);
    QString error;
    if (!exchange::bImportShoot(file("shoot.vnl"), error) || !(*g_msgs)->anyTitled(QStringLiteral("Import Complete")))
        state.SkipWithError("the import failed");
}

void BM_ExportShoot(benchmark::State& state)
{
    for (auto _ : state)
        exportShoot(state);
    state.counters["file_kB"] = double(QFileInfo(file("shoot.vnl")).size()) / 1024.0;
}

void BM_ImportShoot(benchmark::State& state)
{
    exportShoot(state);
    for (auto _ : state)
        importShoot(state);
}

void BM_ShootRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        exportShoot(state);
        importShoot(state);
    }
}

void BM_ShooterFileRoundTrip(benchmark::State& state)
{
    for (auto _ : state) {
        QString error;
        (*g_msgs)->clear();
        if (!exchange::bExportShooterData(file("shooters.vns"), error)
            || !exchange::bImportShooterData(file("shooters.vns"), error))
            state.SkipWithError("the shooter file failed");
    }
}

// The same rows copied by SQLite alone into a second database of the same
// layout: the old copy of the shoot deleted, every row inserted again.
void BM_BareSqliteCopy(benchmark::State& state)
{
    const QString copy = file("copy.mdb");
    QFile::remove(copy);
    // What still stands in the write-ahead log (the upgrade chain's new
    // columns among it) goes into the file before the file is copied.
    db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (!QFile::copy(g_folder->databasePath(), copy)) {
        state.SkipWithError("no copy");
        return;
    }
    db::exec(QStringLiteral("ATTACH DATABASE ? AS other"), {copy});
    const QStringList tables{"Org",   "Region",    "Range",        "Shooter", "Shooter_Org", "ShooterAddress",
                             "Shoot", "AggType",   "Agg",          "ComboAgg", "ComboAgg_Agg", "Matches",
                             "Equipment", "TeamType", "Team",      "TeamShooter", "CashOption"};
    qint64 rows = 0;
    for (auto _ : state) {
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM other.Shoot WHERE gShootKey = ?"), {kShoot});
        rows = 0;
        for (const QString& table : tables)
            rows += db::execute(QStringLiteral("INSERT OR REPLACE INTO other.\"%1\" SELECT * FROM main.\"%1\"").arg(table));
        t.commit();
    }
    db::exec(QStringLiteral("DETACH DATABASE other"));
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BM_ExportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShootRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShooterFileRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteCopy)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp();
    bench::runBenchmarks(argc, argv);
    g_msgs.reset();
    g_folder.reset();
    return 0;
}
