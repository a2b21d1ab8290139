// A 300-shooter 8-match rank report (with its cash-option best groups)
// rendered through "8MatchRank.rpt" to a PDF file, alone and together with
// the agg result preparation before it. Target: within 1 s.
// 13 pages of target labels ("TargetLabels.rpt") printed to a PDF file by a
// high-resolution printer, in page order and in reverse order (last page
// first, as the print dialog's "Print in reverse order" asks). Target: reverse at most 1.5 times forward.
#include "benchmain.h"
#include "benchshoot.h"
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/report/reportcontrol.h"
#include "platform/report/reportrenderer.h"
#include "platform/report/reporttemplate.h"
#include "scoring/aggreport.h"
#include "scoring/aggvalue.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QPrinter>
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

// 3 across and 10 down: 390 labels fill 13 sheets.
constexpr int kLabels = 390;
constexpr int kLabelPages = 13;
QString g_labelsPdf;

// The labels read once; each run paints them as a print does.
struct Labels {
    report::ReportTemplate tpl;
    report::ReportRows rows;
};
const Labels& labels()
{
    static const Labels l = [] {
        Labels out;
        int number = 0;
        QString why;
        report::loadTemplate(report::reportFilePath(QStringLiteral("TargetLabels.rpt")), &out.tpl, &number, &why);
        report::readReportRows(out.tpl, out.tpl.sort, QString(), &out.rows, &why);
        return out;
    }();
    return l;
}

int printLabels(bool lastPageFirst)
{
    // A printer that writes a PDF file, at a printer's resolution; the
    // print dialog hands its page order to the renderer as here.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(g_labelsPdf);
    printer.setPageOrder(lastPageFirst ? QPrinter::LastPageFirst : QPrinter::FirstPageFirst);
    report::PaintCopies copies;
    copies.lastPageFirst = printer.pageOrder() == QPrinter::LastPageFirst;
    QString why;
    return report::renderReport(labels().tpl, labels().rows, {}, &printer, &why, copies);
}

void BM_TargetLabelsForward(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(printLabels(false));
}

void BM_TargetLabelsReverse(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(printLabels(true));
}

void fillTargetLabels()
{
    db::Transaction t;
    db::exec(QStringLiteral("DELETE FROM TargetLabels"));
    for (int i = 0; i < kLabels; ++i) {
        const int relay = 1 + i / 150;
        const int bench = 1 + (i / 5) % 30;
        const int match = 1 + i % 5;
        db::exec(QStringLiteral("INSERT INTO TargetLabels (Label, ShootName) VALUES (?, ?)"),
                 {QStringLiteral("H-%1%2-%3").arg(relay).arg(bench, 2, 10, QLatin1Char('0')).arg(match),
                  QStringLiteral("Spring Open  HV100")});
    }
    t.commit();
}

} // namespace

BENCHMARK(BM_RenderRankReportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndRenderRankReportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetLabelsForward)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TargetLabelsReverse)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openStartingDatabase(dir))
        return 1;
    if (!QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/8MatchRank.rpt"), dir.filePath(QStringLiteral("8MatchRank.rpt"))))
        return 1;
    if (!QFile::copy(QStringLiteral(VORLANE_REPORTS_DIR "/TargetLabels.rpt"),
                     dir.filePath(QStringLiteral("TargetLabels.rpt"))))
        return 1;
    g_pdf = dir.filePath(QStringLiteral("rank.pdf"));
    g_labelsPdf = dir.filePath(QStringLiteral("labels.pdf"));
    fillTargetLabels();
    // Both orders must really print the 13 sheets.
    if (labels().rows.rows.size() != kLabels || printLabels(false) != kLabelPages || printLabels(true) != kLabelPages)
        return 1;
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
