// Agg result preparation on an agg of 300 shooters with 8 matches, and in
// turns in the same run the bare cost of the same: the rows read with the
// same joins and written into the rank table ranked, by one statement
// through the SQLite C API ("ratio", "cpu_ratio"). The preparation should
// stay within 5x of the bare cost.
#include "benchmain.h"
#include "benchshoot.h"
#include "benchturns.h"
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

// The floor of the preparation: the agg's rows read with the same joins and
// written into the rank table ranked, by one statement in one transaction:
// in order of agg value, then of the groups, a tie marked where agg values
// are equal.
void bareRanking()
{
    sqlite3* h = db::handle();
    static const char* const rank =
        "INSERT INTO MatchRankReport (OrgName, RegionName, RangeNameCityState, ShootName, AggDescription, AggDate, "
        "DQ, CompetitorNumber, ShooterName, KelvoId, Agg, Tie, Rank, Match0, Match1, Match2, Match3, Match4, Match5, "
        "Match6, Match7, Match8) "
        "SELECT Org.OrgName, Region.RegionName, \"Range\".RangeName || ' ' || \"Range\".City || ' ' || "
        "\"Range\".State, Shoot.ShootName, AggType.Description, Agg.AggDate, 0, Matches.CompetitorNumber, "
        "Shooter.FirstName || ' ' || Shooter.LastName, Shooter.KelvoId, Matches.Agg, "
        "CASE WHEN COUNT(*) OVER (PARTITION BY Matches.Agg) > 1 THEN 'T' || ROW_NUMBER() OVER "
        "(PARTITION BY Matches.Agg ORDER BY Matches.Match1, Matches.Match2, Matches.Match3, Matches.Match4, "
        "Matches.Match5, Matches.Match6, Matches.Match7, Matches.Match8) END, "
        "ROW_NUMBER() OVER (ORDER BY Matches.Agg, Matches.Match1, Matches.Match2, Matches.Match3, Matches.Match4, "
        "Matches.Match5, Matches.Match6, Matches.Match7, Matches.Match8), "
        "Matches.Match0, Matches.Match1, Matches.Match2, Matches.Match3, Matches.Match4, Matches.Match5, "
        "Matches.Match6, Matches.Match7, Matches.Match8 "
        "FROM Matches INNER JOIN Shooter ON Shooter.gShooterKey = Matches.gShooterKey "
        "INNER JOIN Agg ON Agg.gAggKey = Matches.gAggKey INNER JOIN AggType ON AggType.gAggTypeKey = Agg.gAggTypeKey "
        "INNER JOIN Shoot ON Shoot.gShootKey = Agg.gShootKey INNER JOIN Org ON Org.gOrgKey = Shoot.gOrgKey "
        "INNER JOIN Region ON Region.gRegionKey = Shoot.gRegionKey "
        "INNER JOIN \"Range\" ON \"Range\".gRangeKey = Shoot.gRangeKey "
        "WHERE Matches.DQ = 0 AND Matches.\"Exclude\" = 0 AND Agg.gAggKey = ? ORDER BY Matches.Agg";
    const QByteArray key = kAgg.toUtf8();
    check(sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr));
    check(sqlite3_exec(h, "DELETE FROM MatchRankReport", nullptr, nullptr, nullptr));
    sqlite3_stmt* ins = nullptr;
    check(sqlite3_prepare_v2(h, rank, -1, &ins, nullptr));
    sqlite3_bind_text(ins, 1, key.constData(), int(key.size()), SQLITE_STATIC);
    check(sqlite3_step(ins));
    sqlite3_finalize(ins);
    check(sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr));
}

// The preparation and the bare ranking in turns, each first every other
// time.
void BM_PrepAggReportVsBareRanking(benchmark::State& state)
{
    Pair pair;
    const auto program = [&] {
        Clock clock;
        if (!PrepAggReport(kAgg))
            state.SkipWithError("the preparation failed");
        pair.programWall += clock.wallMs();
        pair.programCpu += clock.cpuMs();
    };
    const auto bare = [&] {
        Clock clock;
        bareRanking();
        pair.bareWall += clock.wallMs();
        pair.bareCpu += clock.cpuMs();
        if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport WHERE Rank > 0")).toInt() != kShooters)
            state.SkipWithError("the bare ranking does not rank every shooter");
    };
    runInTurns(state, pair, program, bare);
}

} // namespace

BENCHMARK(BM_PrepAggReportVsBareRanking)->Unit(benchmark::kMillisecond)->Iterations(100);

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
