// The exchange files of a shoot of 300 shooters and 10 aggs: writing the
// shoot file, reading it back into the database that holds the shoot (the
// replacing import, answered Yes), both in one round, and the shooter file
// the same way. Beside them a bare SQLite copy of the same rows into a second
// database file, the floor for any import.
// The round trip of the shoot file should stay within 1 s.
// BM_ImportAgainstBareCopy runs the import and the bare copy in turns and
// reports their ratio; it should stay within 2.5. BM_ImportMemory reads a
// shoot of 10,000 shooters and reports the resident memory the import adds
// at its peak against the size of the file; that should stay within 4.
#include "benchmain.h"
#include "exchange/exchangefiles.h"
#include "platform/connection.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <memory>

using namespace vl;

namespace {
constexpr int Shooters = 300;
constexpr int Aggs = 10;
constexpr int ManyShooters = 10000;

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

// The shoot with its shooters, each scored in every agg, in the open database.
void fillShoot(int shooters)
{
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
    for (int s = 0; s < shooters; ++s) {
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

void setUp()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    g_msgs = std::make_unique<test::MessageScope>();
    fillShoot(Shooters);
}

QString file(const char* name) { return g_folder->file(QString::fromLatin1(name)); }

bool exportShootTo(const QString& path)
{
    QString error;
    return exchange::bExportShoot(path, kShoot, error);
}

void exportShoot(benchmark::State& state)
{
    if (!exportShootTo(file("shoot.vnl")))
        state.SkipWithError("the export failed");
}

void importShoot(benchmark::State& state, const QString& path)
{
    (*g_msgs)->clear();
    (*g_msgs)->answer(true);
    QString error;
    if (!exchange::bImportShoot(path, error) || !(*g_msgs)->anyTitled(QStringLiteral("Import Complete")))
        state.SkipWithError("the import failed");
}

void importShoot(benchmark::State& state)
{
    importShoot(state, file("shoot.vnl"));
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
class BareCopy {
public:
    BareCopy()
    {
        const QString copy = file("copy.mdb");
        QFile::remove(copy);
        // What still stands in the write-ahead log (the upgrade chain's new
        // columns among it) goes into the file before the file is copied.
        db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        m_ok = QFile::copy(g_folder->databasePath(), copy);
        if (m_ok)
            db::exec(QStringLiteral("ATTACH DATABASE ? AS other"), {copy});
    }
    ~BareCopy()
    {
        if (m_ok)
            db::exec(QStringLiteral("DETACH DATABASE other"));
    }
    bool ok() const { return m_ok; }
    // The rows copied.
    qint64 run()
    {
        const QStringList tables{"Org",   "Region",    "Range",        "Shooter", "Shooter_Org", "ShooterAddress",
                                 "Shoot", "AggType",   "Agg",          "ComboAgg", "ComboAgg_Agg", "Matches",
                                 "Equipment", "TeamType", "Team",      "TeamShooter", "CashOption"};
        db::Transaction t;
        db::exec(QStringLiteral("DELETE FROM other.Shoot WHERE gShootKey = ?"), {kShoot});
        qint64 rows = 0;
        for (const QString& table : tables)
            rows += db::execute(QStringLiteral("INSERT OR REPLACE INTO other.\"%1\" SELECT * FROM main.\"%1\"").arg(table));
        t.commit();
        return rows;
    }

private:
    bool m_ok = false;
};

void BM_BareSqliteCopy(benchmark::State& state)
{
    BareCopy copy;
    if (!copy.ok()) {
        state.SkipWithError("no copy");
        return;
    }
    qint64 rows = 0;
    for (auto _ : state)
        rows = copy.run();
    state.counters["rows"] = double(rows);
}

// The import and the bare copy in turns, so that both meet the same machine.
void BM_ImportAgainstBareCopy(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    exportShoot(state);
    BareCopy copy;
    if (!copy.ok()) {
        state.SkipWithError("no copy");
        return;
    }
    Clock::duration importing{};
    Clock::duration copying{};
    for (auto _ : state) {
        const auto start = Clock::now();
        importShoot(state);
        const auto imported = Clock::now();
        copy.run();
        copying += Clock::now() - imported;
        importing += imported - start;
    }
    const double n = double(state.iterations());
    state.counters["import_ms"] = std::chrono::duration<double, std::milli>(importing).count() / n;
    state.counters["copy_ms"] = std::chrono::duration<double, std::milli>(copying).count() / n;
    state.counters["ratio"] = double(importing.count()) / double(copying.count());
}

// A field of /proc/self/status in kB.
double statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toDouble();
    }
    return 0;
}

// The peak resident memory of one import of a shoot of 10,000 shooters,
// above what the process held before it, against the size of the file.
void BM_ImportMemory(benchmark::State& state)
{
    double added = 0;
    double fileKb = 0;
    {
        test::ProgramFolder big; // the shared connection moves to its database
        fillShoot(ManyShooters);
        const QString path = big.file(QStringLiteral("big.vnl"));
        if (!exportShootTo(path)) {
            state.SkipWithError("the export failed");
            return;
        }
        fileKb = double(QFileInfo(path).size()) / 1024.0;
        for (auto _ : state) {
            malloc_trim(0);
            QFile clear(QStringLiteral("/proc/self/clear_refs"));
            if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
                state.SkipWithError("the peak cannot be reset");
                break;
            }
            clear.close();
            const double before = statusKb("VmRSS:");
            importShoot(state, path);
            added = qMax(added, statusKb("VmHWM:") - before);
        }
    }
    db::open(g_folder->databasePath());
    db::useWriteAheadLog();
    state.counters["file_MB"] = fileKb / 1024.0;
    state.counters["peak_added_MB"] = added / 1024.0;
    state.counters["ratio"] = added / fileKb;
}

} // namespace

BENCHMARK(BM_ExportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShootRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShooterFileRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSqliteCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAgainstBareCopy)->Unit(benchmark::kMillisecond);
// Last: it opens the database of its own shoot and the main one again after.
BENCHMARK(BM_ImportMemory)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp();
    bench::runBenchmarks(argc, argv);
    g_msgs.reset();
    g_folder.reset();
    return 0;
}
