// Agg result preparation on an agg of 300 shooters with 8 matches, beside
// the bare cost of reading the same rows and writing the rank table through
// the SQLite C API. The preparation should stay within 5x of the bare cost.
#include "benchmain.h"
#include "benchshoot.h"
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "scoring/aggreport.h"
#include "scoring/aggvalue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace vl;
using namespace vl::bench;

namespace {

void check(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::abort();
}

void BM_PrepAggReport(benchmark::State& state)
{
    for (auto _ : state)
        PrepAggReport(kAgg);
}

// Read the agg's rows with the same joins and write one rank-table row each,
// in one transaction, with nothing computed.
void BM_BareReadAndWrite(benchmark::State& state)
{
    sqlite3* h = db::handle();
    const char* select =
        "SELECT Org.OrgName, Region.RegionName, \"Range\".RangeName, \"Range\".City, \"Range\".State, "
        "Shoot.ShootName, AggType.Description, Agg.AggDate, Matches.CompetitorNumber, Shooter.KelvoId, "
        "Shooter.FirstName, Shooter.LastName, Matches.Match0, Matches.Match1, Matches.Match2, Matches.Match3, "
        "Matches.Match4, Matches.Match5, Matches.Match6, Matches.Match7, Matches.Match8, Matches.Agg "
        "FROM Matches INNER JOIN Shooter ON Shooter.gShooterKey = Matches.gShooterKey "
        "INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey INNER JOIN AggType ON AggType.gAggTypeKey = Agg.gAggTypeKey "
        "INNER JOIN Shoot ON Shoot.gShootKey = Agg.gShootKey INNER JOIN Org ON Org.gOrgKey = Shoot.gOrgKey "
        "INNER JOIN Region ON Region.gRegionKey = Shoot.gRegionKey "
        "INNER JOIN \"Range\" ON \"Range\".gRangeKey = Shoot.gRangeKey "
        "WHERE Matches.DQ = 0 AND Matches.\"Exclude\" = 0 AND Agg.gAggKey = ? ORDER BY Matches.Agg";
    const char* insert =
        "INSERT INTO MatchRankReport (OrgName, RegionName, RangeNameCityState, ShootName, AggDescription, AggDate, "
        "CompetitorNumber, KelvoId, ShooterName, Match0, Match1, Match2, Match3, Match4, Match5, Match6, Match7, "
        "Match8, Agg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QByteArray key = kAgg.toUtf8();
    for (auto _ : state) {
        check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr));
        check(sqlite3_exec(h, "DELETE FROM MatchRankReport", nullptr, nullptr, nullptr));
        sqlite3_stmt* sel = nullptr;
        sqlite3_stmt* ins = nullptr;
        check(sqlite3_prepare_v2(h, select, -1, &sel, nullptr));
        check(sqlite3_prepare_v2(h, insert, -1, &ins, nullptr));
        sqlite3_bind_text(sel, 1, key.constData(), int(key.size()), SQLITE_STATIC);
        while (sqlite3_step(sel) == SQLITE_ROW) {
            // Organisation, region, range name, shoot, agg type, agg date.
            for (int c = 0; c < 6; ++c)
                sqlite3_bind_text(ins, c + 1, reinterpret_cast<const char*>(sqlite3_column_text(sel, c < 3 ? c : c + 2)),
                                  -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 7, sqlite3_column_int(sel, 8));
            sqlite3_bind_text(ins, 8, reinterpret_cast<const char*>(sqlite3_column_text(sel, 9)), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 9, reinterpret_cast<const char*>(sqlite3_column_text(sel, 10)), -1, SQLITE_TRANSIENT);
            for (int m = 0; m <= 9; ++m)
                sqlite3_bind_double(ins, 10 + m, sqlite3_column_double(sel, 12 + m));
            check(sqlite3_step(ins));
            sqlite3_reset(ins);
        }
        sqlite3_finalize(sel);
        sqlite3_finalize(ins);
        check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr));
    }
}

} // namespace

BENCHMARK(BM_BareReadAndWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepAggReport)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openStartingDatabase(dir))
        return 1;
    fillRankedAgg();
    // The preparation must really fill the table, or the figure means nothing.
    PrepAggReport(kAgg);
    if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport WHERE Rank > 0")).toInt() != kShooters)
        return 1;
    runBenchmarks(argc, argv);
    db::close();
    return 0;
}
