// The recordset layer beside the same work done straight through the
// engine's API, on one database of 20,000 rows; the two sides in turns in
// one run ("ratio", "cpu_ratio").
#include "benchmain.h"
#include "benchturns.h"
#include "platform/connection.h"
#include "platform/recordset.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>
#include <vector>

using namespace vl;

namespace {

// Each side of every benchmark works over these 20,000 rows; the value of i in makeDatabase's loop
// decides what each row holds.
constexpr int kRows = 20000;
// Kept on the heap so the folder and its database file outlive every benchmark; main deletes it
// only after db::close.
QTemporaryDir* g_dir = nullptr;

void makeDatabase()
{
    // The file is created through the C API with SQLITE_OPEN_CREATE and closed at once, so it
    // exists on disk before db::open is called on the same path.
    g_dir = new QTemporaryDir;
    const QString path = g_dir->filePath(QStringLiteral("bench.db"));
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    sqlite3_close(h);
    if (!db::open(path))
        qFatal("cannot open the benchmark database");
    db::exec(QStringLiteral("CREATE TABLE Shooter (gShooterKey TEXT(38) PRIMARY KEY NOT NULL, LastName TEXT(30) NOT NULL, "
                            "FirstName TEXT(30), Age SMALLINT, Joined DATETIME, Score DOUBLE, Active BOOLEAN NOT NULL DEFAULT 0)"));
    // One transaction around all 20,000 inserts, so they share one commit instead of each
    // statement committing alone.
    db::Transaction tx;
    for (int i = 0; i < kRows; ++i) {
        // For i = 1000: key "{" + 1000 padded with zeros to 36 digits + "}" (38 characters),
        // LastName "Name3" (1000 % 997), FirstName "First12" (1000 % 13), Age 10 (1000 % 90),
        // Joined "2024-05-15" (1000 % 12 + 1), Score 250, Active 0.
        db::exec(QStringLiteral("INSERT INTO Shooter VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("{%1}").arg(i, 36, 10, QLatin1Char('0')), QStringLiteral("Name%1").arg(i % 997),
                  QStringLiteral("First%1").arg(i % 13), i % 90, QStringLiteral("2024-%1-15").arg(i % 12 + 1, 2, 10, QLatin1Char('0')),
                  i * 0.25, i % 2});
    }
    tx.commit();
}

const char* const kSelect = "SELECT gShooterKey, LastName, FirstName, Age, Joined, Score, Active FROM Shooter";

// ---- The bare engine: the rows read into memory with their metadata.

struct BareField {
    QString name, table, column, decl;
    int notNull = 0, primaryKey = 0;
};

// Does by hand what the recordset side does: reads each column's name, table, origin column,
// declared type and NOT NULL and key flags, then every row into memory. fields is cleared first,
// so it holds only the latest statement's columns.
std::vector<std::vector<QVariant>> bareRead(sqlite3* h, const char* sql, std::vector<BareField>* fields)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
    const int n = sqlite3_column_count(st);
    fields->clear();
    for (int i = 0; i < n; ++i) {
        BareField f;
        f.name = QString::fromUtf8(sqlite3_column_name(st, i));
        f.table = QString::fromUtf8(sqlite3_column_table_name(st, i));
        f.column = QString::fromUtf8(sqlite3_column_origin_name(st, i));
        f.decl = QString::fromUtf8(sqlite3_column_decltype(st, i));
        // A null database name makes SQLite search every attached database for the origin table
        // and column.
        sqlite3_table_column_metadata(h, nullptr, sqlite3_column_table_name(st, i), sqlite3_column_origin_name(st, i), nullptr,
                                      nullptr, &f.notNull, &f.primaryKey, nullptr);
        fields->push_back(f);
    }
    std::vector<std::vector<QVariant>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QVariant> r;
        r.reserve(size_t(n));
        for (int c = 0; c < n; ++c) {
            // Switches on the storage class of this row's value, not the declared type, so one
            // column may give different QVariant types from row to row; NULL and BLOB both become
            // an empty QVariant.
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                r.emplace_back(qlonglong(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                r.emplace_back(sqlite3_column_double(st, c));
                break;
            case SQLITE_TEXT:
                // The UTF-16 form matches QString's own, and text16 is called before bytes16 so
                // the byte count is of that form; halving bytes gives the count of UTF-16 code
                // units.
                r.emplace_back(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(st, c)),
                                                  sqlite3_column_bytes16(st, c) / 2));
                break;
            default:
                r.emplace_back();
            }
        }
        rows.push_back(std::move(r));
    }
    sqlite3_finalize(st);
    return rows;
}

// Times one side of a pair: wall and processor time added to the side's sums.
template <class Work>
void timed(double& wall, double& cpu, Work work)
{
    bench::Clock clock;
    work();
    wall += clock.wallMs();
    cpu += clock.cpuMs();
}

// The two sides in turns, each first every other time; the pair's times
// per iteration and their ratios.
template <class Program, class Bare>
void inTurns(benchmark::State& state, Program program, Bare bare)
{
    bench::Pair pair;
    bench::runInTurns(
        state, pair, [&] { timed(pair.programWall, pair.programCpu, program); },
        [&] { timed(pair.bareWall, pair.bareCpu, bare); });
}

// ---- The rows read whole into the snapshot, and into memory by the engine.

void BM_StaticOpenVsBare(benchmark::State& state)
{
    sqlite3* h = db::handle();
    std::vector<BareField> fields;
    inTurns(
        state,
        [&] {
            Recordset rs;
            // Opened with the recordset's default options, while the bare side gets the same rows
            // and column metadata through bareRead.
            rs.open(QString::fromLatin1(kSelect));
            benchmark::DoNotOptimize(rs.recordCount());
        },
        [&] {
            auto rows = bareRead(h, kSelect, &fields);
            benchmark::DoNotOptimize(rows.size());
        });
}
BENCHMARK(BM_StaticOpenVsBare)->Unit(benchmark::kMillisecond)->Iterations(40);

// ---- Filter and find over the snapshot, and the same questions asked of
// the engine.

void BM_FilterAndFindVsBare(benchmark::State& state)
{
    // Opened once, outside the timed sides; each turn only filters, clears and searches the same
    // snapshot.
    Recordset rs;
    rs.open(QString::fromLatin1(kSelect));
    sqlite3* h = db::handle();
    std::vector<BareField> fields;
    inTurns(
        state,
        [&] {
            // Names 990 to 996 and Name99 begin with "name99" once case is ignored, and Active is
            // i % 2, so about half of those rows pass.
            rs.setFilter({{QStringLiteral("LastName"), FilterTerm::TextPrefix, QStringLiteral("name99")},
                          {QStringLiteral("Active"), FilterTerm::NumberEquals, 1}});
            benchmark::DoNotOptimize(rs.recordCount());
            rs.clearFilter();
            // The bare side asks the same second question as the first row after the first Age 89
            // row whose FirstName is first12, ignoring case.
            const bool found =
                rs.find({QStringLiteral("Age"), FilterTerm::NumberEquals, 89}, false) &&
                rs.find({QStringLiteral("FirstName"), FilterTerm::TextEquals, QStringLiteral("first12")}, true);
            benchmark::DoNotOptimize(found);
            rs.moveLast();
            // Age is i % 90 and so never above 89; this search matches no row and goes through the
            // rows without finding one.
            benchmark::DoNotOptimize(rs.find({QStringLiteral("Age"), FilterTerm::NumberEquals, 1000}));
        },
        [&] {
            // LIKE in SQLite ignores ASCII case by default, so the lowercase pattern matches
            // "Name99…".
            auto rows = bareRead(h,
                                 "SELECT gShooterKey, LastName, FirstName, Age, Joined, Score, Active FROM Shooter "
                                 "WHERE LastName LIKE 'name99%' AND Active = 1",
                                 &fields);
            benchmark::DoNotOptimize(rows.size());
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h,
                               "SELECT rowid FROM Shooter WHERE rowid >= (SELECT min(rowid) FROM Shooter WHERE Age = "
                               "89) AND rowid > (SELECT min(rowid) FROM Shooter WHERE Age = 89) AND lower(FirstName) "
                               "= 'first12' ORDER BY rowid LIMIT 1",
                               -1, &st, nullptr);
            benchmark::DoNotOptimize(sqlite3_step(st));
            sqlite3_finalize(st);
            sqlite3_prepare_v2(h, "SELECT rowid FROM Shooter WHERE Age = 1000 LIMIT 1", -1, &st, nullptr);
            benchmark::DoNotOptimize(sqlite3_step(st));
            sqlite3_finalize(st);
        });
}
BENCHMARK(BM_FilterAndFindVsBare)->Unit(benchmark::kMillisecond)->Iterations(200);

// ---- 1,000 keyset updates in one transaction, and as many bound UPDATEs.

void BM_KeysetUpdatesVsBare(benchmark::State& state)
{
    sqlite3* h = db::handle();
    // Shared by both sides and raised before each timed write, so every side writes a Score no
    // earlier turn wrote.
    int round = 0;
    std::unique_ptr<Recordset> rs;
    // The recordset is opened before its side is timed.
    const auto reopen = [&] {
        rs = std::make_unique<Recordset>();
        // Keyset and optimistic lock so that update writes back; rowid <= 1000 gives the same rows
        // the bare side updates by rowid 1 to 1000.
        rs->open(QStringLiteral("SELECT LastName, Score FROM Shooter WHERE rowid <= 1000"), {}, CursorType::Keyset,
                 LockType::Optimistic);
    };
    // Each side writes a value the rows do not hold yet.
    bench::Pair pair;
    const auto program = [&] {
        // Reopening happens outside timed, so only the writes and the commit are measured.
        reopen();
        ++round;
        timed(pair.programWall, pair.programCpu, [&] {
            db::Transaction tx;
            while (!rs->eof()) {
                // Column 1 is Score in this statement's select list.
                rs->setValue(1, double(round));
                rs->update();
                rs->moveNext();
            }
            tx.commit();
        });
    };
    const auto bare = [&] {
        ++round;
        timed(pair.bareWall, pair.bareCpu, [&] {
            sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            // Prepared once per turn; sqlite3_reset after each step lets the statement be bound
            // and run again for the next rowid.
            sqlite3_prepare_v2(h, "UPDATE Shooter SET Score = ? WHERE rowid = ?", -1, &st, nullptr);
            for (int r = 1; r <= 1000; ++r) {
                sqlite3_bind_double(st, 1, double(round));
                sqlite3_bind_int64(st, 2, r);
                sqlite3_step(st);
                sqlite3_reset(st);
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        });
    };
    bench::runInTurns(state, pair, program, bare);
}
BENCHMARK(BM_KeysetUpdatesVsBare)->Unit(benchmark::kMillisecond)->Iterations(40);

} // namespace

int main(int argc, char** argv)
{
    // Only a core application: these benchmarks paint nothing.
    QCoreApplication app(argc, argv);
    makeDatabase();
    bench::runBenchmarks(argc, argv);
    // The database is closed before its temporary folder is deleted along with the file in it.
    db::close();
    delete g_dir;
    return 0;
}
