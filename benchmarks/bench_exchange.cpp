// The exchange files of a shoot of 300 shooters and 10 aggs: writing the
// shoot file, reading it back into the database that holds the shoot (the
// replacing import, answered Yes), both in one round, and the shooter file
// the same way. The round trip of the shoot file should stay within 1 s.
// Beside the import, the floor for any import: SQLite alone writing exactly
// the rows the import writes, into a fresh database and over the shoot
// (BM_ImportAgainstBareInsert, BM_ReplacingImportAgainstBareReplace); the
// ratio should stay within 2.5. BM_ImportMemory reads a
// shoot of 300, 3,000 and 10,000 shooters and reports the resident memory
// the import adds at its peak against the size of the file; that should
// stay within 4.
// BM_ImportLongLine offers the shoot file with one line of 1, 4 or 16 MB
// (a row of the Org block, and a line between two blocks) and times the
// refusal: the time per MB should not grow with the length of the line.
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
    // A fresh database for the imports into one.
    db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    QFile::copy(g_folder->databasePath(), g_folder->file(QStringLiteral("empty.mdb")));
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

// The tables of a shoot file, in the order the import loads them.
const QStringList kTables{"Org",     "Region",   "Range",        "Shooter", "Shooter_Org", "ShooterAddress",
                          "Shoot",   "AggType",  "Agg",          "ComboAgg", "ComboAgg_Agg", "Matches",
                          "Equipment", "TeamType", "Team",       "TeamShooter", "CashOption"};

qint64 totalChanges()
{
    return db::scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
}

// The rows of the shoot written by SQLite alone from the database that
// holds them (attached as "src") into the open one, in one transaction:
// into a fresh database a plain insert; over the shoot already there, the
// import's own delete of the shoot (its rows go with it) and then every row
// the database does not hold yet, the others left as they are, as the
// import leaves a row that matches the file. Answers the rows changed.
qint64 bareWrite(bool replacing)
{
    const qint64 before = totalChanges();
    db::Transaction t;
    if (replacing)
        db::exec(QStringLiteral("DELETE FROM main.Shoot WHERE gShootKey = ?"), {kShoot});
    for (const QString& table : kTables)
        db::execute(QStringLiteral("INSERT OR IGNORE INTO main.\"%1\" SELECT * FROM src.\"%1\"").arg(table));
    t.commit();
    return totalChanges() - before;
}

// Opens the shared connection as the program does on a copy of a file.
bool openCopy(const QString& from, const QString& to)
{
    db::close();
    QFile::remove(to);
    return QFile::copy(from, to) && db::open(to) && db::useWriteAheadLog();
}

// The import and the bare write of the same rows in turns, so that both meet
// the same machine: into a fresh database (a copy of the starting one), or
// over the shoot (a copy of the database that holds it, so the import
// replaces it, answered Yes). "import_changes" and "bare_changes" are the
// rows each changed, which must agree; "ratio" is the import's time over
// the bare write's.
void importAgainstBare(benchmark::State& state, bool replacing)
{
    using Clock = std::chrono::steady_clock;
    exportShoot(state);
    db::exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    const QString source = file("source.mdb");
    QFile::remove(source);
    if (!QFile::copy(g_folder->databasePath(), source)) {
        state.SkipWithError("no copy");
        return;
    }
    const QString target = replacing ? source : file("empty.mdb");
    Clock::duration importing{}, writing{};
    qint64 importChanges = 0, bareChanges = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool opened = openCopy(target, file("import.mdb"));
        qint64 before = opened ? totalChanges() : 0;
        state.ResumeTiming();
        if (!opened) {
            state.SkipWithError("no copy");
            break;
        }
        auto start = Clock::now();
        importShoot(state);
        importing += Clock::now() - start;
        state.PauseTiming();
        importChanges += totalChanges() - before;
        const bool bareOpened = openCopy(target, file("bare.mdb"));
        if (bareOpened)
            db::exec(QStringLiteral("ATTACH DATABASE ? AS src"), {source});
        state.ResumeTiming();
        if (!bareOpened) {
            state.SkipWithError("no copy");
            break;
        }
        start = Clock::now();
        bareChanges += bareWrite(replacing);
        writing += Clock::now() - start;
        state.PauseTiming();
        db::exec(QStringLiteral("DETACH DATABASE src"));
        state.ResumeTiming();
    }
    db::close();
    db::open(g_folder->databasePath());
    db::useWriteAheadLog();
    const double n = double(state.iterations());
    state.counters["import_ms"] = std::chrono::duration<double, std::milli>(importing).count() / n;
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(writing).count() / n;
    state.counters["import_changes"] = double(importChanges) / n;
    state.counters["bare_changes"] = double(bareChanges) / n;
    state.counters["ratio"] = double(importing.count()) / double(writing.count());
}

void BM_ImportAgainstBareInsert(benchmark::State& state)
{
    importAgainstBare(state, false);
}

void BM_ReplacingImportAgainstBareReplace(benchmark::State& state)
{
    importAgainstBare(state, true);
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

// The peak resident memory of one import of a shoot of the shooters asked
// for, above what the process held before it, against the size of the file.
void BM_ImportMemory(benchmark::State& state)
{
    double added = 0;
    double fileKb = 0;
    {
        test::ProgramFolder big; // the shared connection moves to its database
        fillShoot(int(state.range(0)));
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

// The shoot file with one long line put in; refused, and timed to its box.
void BM_ImportLongLine(benchmark::State& state)
{
    const qsizetype megabytes = state.range(0);
    const bool betweenBlocks = state.range(1) != 0;
    if (!exportShootTo(file("shoot.vnl"))) {
        state.SkipWithError("the export failed");
        return;
    }
    QFile in(file("shoot.vnl"));
    in.open(QIODevice::ReadOnly);
    QByteArray bytes = in.readAll();
    const QByteArray line(megabytes << 20, 'x');
    const QByteArray at = betweenBlocks ? QByteArray("</identification>\r\n") : QByteArray("</table>\r\n");
    const qsizetype where = bytes.indexOf(at);
    if (betweenBlocks)
        bytes.insert(where + at.size(), line + "\r\n");
    else
        bytes.insert(where, line + "\r\n");
    const QString path = file("long.vnl");
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(bytes);
    out.close();
    for (auto _ : state) {
        (*g_msgs)->clear();
        QString error;
        if (exchange::bImportShoot(path, error))
            state.SkipWithError("the file was not refused");
    }
    state.SetBytesProcessed(state.iterations() * (megabytes << 20));
}

} // namespace

BENCHMARK(BM_ImportLongLine)->Unit(benchmark::kMillisecond)->ArgsProduct({{1, 4, 16}, {0, 1}});
BENCHMARK(BM_ExportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportShoot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShootRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShooterFileRoundTrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportAgainstBareInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplacingImportAgainstBareReplace)->Unit(benchmark::kMillisecond);
// Last: it opens the database of its own shoot and the main one again after.
BENCHMARK(BM_ImportMemory)->Unit(benchmark::kMillisecond)->Iterations(2)->Arg(Shooters)->Arg(3000)->Arg(ManyShooters);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setUp();
    bench::runBenchmarks(argc, argv);
    g_msgs.reset();
    g_folder.reset();
    return 0;
}
