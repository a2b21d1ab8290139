// The upgrade chain at start-up: on an up-to-date file of realistic size it
// should cost little beside a bare open of the same file.
#include "benchmain.h"
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vl;

namespace {

// Set by main to the temporary directory that lives for the whole run; dbPath dereferences it, so
// benchmarks may run only after main has set it.
QTemporaryDir* g_dir = nullptr;

QString dbPath(const char* name)
{
    return g_dir->filePath(QString::fromLatin1(name));
}

// 5,000 shooters with addresses and memberships, 50 shoots of 6 aggs with
// 100 shooters registered in each agg.
void fill()
{
    // One transaction around all 35,351 inserts: the org, 5,000 shooters with an address and a
    // membership each, 50 shoots, 300 aggs and 30,000 match rows.
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES ('{ORG}', 'KELVO', 'Kelvo')"));
    for (int s = 0; s < 5000; ++s) {
        const QString key = QStringLiteral("{SHOOTER-%1}").arg(s);
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)"),
                 {key, QStringLiteral("Last%1").arg(s), QStringLiteral("First")});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City) VALUES (?, 'Town')"), {key});
        db::exec(QStringLiteral("INSERT INTO Shooter_Org (gShooterKey, gOrgKey) VALUES (?, '{ORG}')"), {key});
    }
    for (int sh = 0; sh < 50; ++sh) {
        const QString shoot = QStringLiteral("{SHOOT-%1}").arg(sh);
        db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, Benches) VALUES (?, ?, 30)"),
                 {shoot, QStringLiteral("Shoot %1").arg(sh)});
        for (int a = 0; a < 6; ++a) {
            const QString agg = QStringLiteral("{AGG-%1-%2}").arg(sh).arg(a);
            db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, MatchCount) VALUES (?, ?, 5)"), {agg, shoot});
            // The six aggs of a shoot register the same 100 consecutive shooters, starting at sh *
            // 97; for shoot 2 that is shooters 194 to 293. The highest start, 49 * 97 + 99 =
            // 4,852, stays below 5,000, so the modulo never wraps.
            for (int s = 0; s < 100; ++s)
                db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, Match1, Agg) VALUES (?, ?, 0.25, 0.25)"),
                         {agg, QStringLiteral("{SHOOTER-%1}").arg((sh * 97 + s) % 5000)});
        }
    }
    t.commit();
}

void BM_BareOpen(benchmark::State& state)
{
    const QString path = dbPath("full.mdb");
    for (auto _ : state) {
        // The write-ahead log is switched on inside the loop, so the bare figure includes the same
        // step BM_ChainUpToDate takes before the chain.
        benchmark::DoNotOptimize(db::open(path));
        db::useWriteAheadLog();
    }
    db::close();
}

// As the program starts: the write-ahead log, then the chain. An
// up-to-date file is not written: "schema_changes" counts the changes of
// its layout per start, and should be 0.
void BM_ChainUpToDate(benchmark::State& state)
{
    const QString path = dbPath("full.mdb");
    auto schemaVersion = [] { return db::scalar(QStringLiteral("PRAGMA schema_version")).toLongLong(); };
    db::open(path);
    // Read once before the loop; the difference afterwards is divided by the iterations, so a
    // chain that never changes the layout reports 0.
    const qint64 before = schemaVersion();
    for (auto _ : state) {
        db::open(path);
        db::useWriteAheadLog();
        benchmark::DoNotOptimize(DoDatabaseUpdates());
    }
    state.counters["schema_changes"] = double(schemaVersion() - before) / double(state.iterations());
    db::close();
}

void BM_ChainStartingDatabase(benchmark::State& state)
{
    const QString path = dbPath("start.mdb");
    for (auto _ : state) {
        // Closing, deleting and recreating the starting file are kept out of the timing, so only
        // DoDatabaseUpdates on a fresh starting database is measured; the connection is closed
        // first so the file is not held open when it is removed.
        state.PauseTiming();
        db::close();
        QFile::remove(path);
        CreateStartingDatabase(path);
        db::open(path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DoDatabaseUpdates());
    }
    db::close();
}

} // namespace

BENCHMARK(BM_BareOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainUpToDate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChainStartingDatabase)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    appenv::setProgramFolder(dir.path());
    const QString full = dbPath("full.mdb");
    // The full file is brought up to date once, before it is filled, so BM_ChainUpToDate meets a
    // file with nothing left to upgrade; any failure here ends the run with 1.
    if (!CreateStartingDatabase(full) || !db::open(full) || !DoDatabaseUpdates())
        return 1;
    fill();
    // Closed before the benchmarks, which each open the file themselves.
    db::close();
    bench::runBenchmarks(argc, argv);
    return 0;
}
