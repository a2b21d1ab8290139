// A 300-shooter 8-match rank report (with its cash-option best groups)
// rendered through "8MatchRank.rpt" to a PDF file, alone and together with
// the agg result preparation before it. Target: within 1 s.
#include "benchmain.h"
#include "benchshoot.h"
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
using namespace vl::bench;

namespace {

QString g_pdf;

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
    offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openStartingDatabase(dir))
        return 1;
    if (!QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/8MatchRank.rpt"), dir.filePath(QStringLiteral("8MatchRank.rpt"))))
        return 1;
    g_pdf = dir.filePath(QStringLiteral("rank.pdf"));
    fillRankedAgg();
    PrepAggReport(kAgg);
    // The report must really hold every shooter, or the figure means nothing.
    if (db::scalar(QStringLiteral("SELECT COUNT(*) FROM MatchRankReport WHERE Rank > 0")).toInt() != kShooters ||
        db::scalar(QStringLiteral("SELECT COUNT(*) FROM CashOptionSmallGroup")).toInt() == 0 || renderOnce() < 5)
        return 1;
    runBenchmarks(argc, argv);
    db::close();
    return 0;
}
