// A 300-shooter 8-match rank report (with its cash-option best groups)
// rendered through "8MatchRank.rpt" to a PDF file, alone and together with
// the agg result preparation before it. Target: within 1 s.
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "platform/report/reporttemplate.h"
#include "scoring/aggreport.h"
#include "scoring/aggvalue.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vl;

namespace {

const QString kAgg = QStringLiteral("{AGG-1}");
constexpr int kShooters = 300;
QString g_pdf;

void fill()
{
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO Org (gOrgKey, Abbrev, OrgName) VALUES ('{ORG}', 'KELVO', 'Kelvo Benchrest')"));
    db::exec(QStringLiteral("INSERT INTO Region (gRegionKey, gOrgKey, RegionName) VALUES ('{REG}', '{ORG}', 'North')"));
    db::exec(QStringLiteral("INSERT INTO \"Range\" (gRangeKey, RangeName, City, State) VALUES ('{RNG}', 'Pine Ridge', "
                            "'Austin', 'TX')"));
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Description, Distance) VALUES ('{TYPE}', 'Heavy "
                            "Varmint', 100)"));
    db::exec(QStringLiteral("INSERT INTO Shoot (gShootKey, ShootName, gRangeKey, gOrgKey, gRegionKey) VALUES "
                            "('{SHOOT}', 'Spring Open', '{RNG}', '{ORG}', '{REG}')"));
    db::exec(QStringLiteral("INSERT INTO Agg (gAggKey, gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) VALUES "
                            "(?, '{SHOOT}', '{TYPE}', '2024-06-05', 8, 1)"),
             {kAgg});
    for (int s = 0; s < kShooters; ++s) {
        const QString key = QStringLiteral("{SHOOTER-%1}").arg(s);
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, Suffix, KelvoId) "
                                "VALUES (?, ?, 'Pat', 'Jr', ?)"),
                 {key, QStringLiteral("Last%1").arg(s), QStringLiteral("K%1").arg(s)});
        if (s % 10 == 0)
            db::exec(QStringLiteral("INSERT INTO CashOption (gCashOptionKey, gShootKey, gShooterKey) VALUES (?, "
                                    "'{SHOOT}', ?)"),
                     {QStringLiteral("{CASH-%1}").arg(s), key});
        // Groups that repeat every 40 shooters in another match order: ties.
        MatchGroups groups;
        QVariantList values{kAgg, key, 100 + s, 0.1 + 0.001 * (s % 50)};
        for (int m = 0; m < 8; ++m) {
            const double g = 0.150 + 0.010 * ((s % 40 + m * 7 + s / 40) % 30);
            groups[m] = g;
            values << g;
        }
        values << CalcAggValue(groups, 8, 100);
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Match0, Match1, Match2, "
                                "Match3, Match4, Match5, Match6, Match7, Match8, Agg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                "?, ?, ?, ?)"),
                 values);
    }
    t.commit();
}

int renderOnce()
{
    report::ReportControl control;
    control.reportFileName = report::reportFilePath(QStringLiteral("8MatchRank.rpt"));
    control.setFormula(0, QStringLiteral("SmallGroup = ") + report::quoteFormulaText(QStringLiteral("Match 3  101  Pat Last1  .150")));
    QPdfWriter pdf(g_pdf);
    return control.renderTo(&pdf);
}

void BM_RenderRankReportPdf(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(renderOnce());
}

void BM_PrepareAndRenderRankReportPdf(benchmark::State& state)
{
    for (auto _ : state) {
        PrepAggReport(kAgg);
        benchmark::DoNotOptimize(renderOnce());
    }
}

} // namespace

BENCHMARK(BM_RenderRankReportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndRenderRankReportPdf)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    appenv::setProgramFolder(dir.path());
    const QString path = dir.filePath(QStringLiteral("vorlane.mdb"));
    if (!CreateStartingDatabase(path) || !db::open(path) || !DoDatabaseUpdates())
        return 1;
    if (!QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/8MatchRank.rpt"), dir.filePath(QStringLiteral("8MatchRank.rpt"))))
        return 1;
    g_pdf = dir.filePath(QStringLiteral("rank.pdf"));
    fill();
    PrepAggReport(kAgg);
    // The report must really hold every shooter, or the figure means nothing.
    if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport WHERE Rank > 0")).toInt() != kShooters ||
        db::scalar(QStringLiteral("SELECT COUNT(*) FROM CashOptionSmallGroup")).toInt() == 0 || renderOnce() < 5)
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    db::close();
    return 0;
}
