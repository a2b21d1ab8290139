// The range editor opening a range whose Directions hold the most a long
// text may hold (65,535 characters) on one line without a blank, the worst
// the box has to lay out; and, beside it, a range with ordinary directions.
// Each iteration opens the window, draws it and closes it.
#include "benchmain.h"
#include "platform/connection.h"
#include "platform/textrules.h"
#include "setup/ui/rangewindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
const QString kLongLine = QStringLiteral("{BE000000-0000-0000-0000-000000000001}");
const QString kOrdinary = QStringLiteral("{BE000000-0000-0000-0000-000000000002}");

std::unique_ptr<test::ProgramFolder> g_folder;

void makeRanges()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    db::exec(QStringLiteral("INSERT INTO Range (gRangeKey, RangeName, City, State, Benches, Directions) VALUES "
                            "(?, 'Long Line', 'Ames', 'IA', 40, ?), (?, 'Ordinary', 'Ely', 'NV', 12, ?)"),
             {kLongLine, QString(rules::kLongTextLength, QLatin1Char('x')), kOrdinary,
              QStringLiteral("North on 35, then left at the water tower.\nThe range is on the right.")});
}

void openRange(benchmark::State& state, const QString& key)
{
    for (auto _ : state) {
        frmRange::ShowForm(key);
        frmRange* f = frmRange::instance();
        f->repaint();
        QApplication::processEvents();
        state.PauseTiming();
        test::deleteLoadedWindows();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_RangeEditorOpenLongLine(benchmark::State& state) { openRange(state, kLongLine); }
void BM_RangeEditorOpenOrdinary(benchmark::State& state) { openRange(state, kOrdinary); }

BENCHMARK(BM_RangeEditorOpenLongLine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RangeEditorOpenOrdinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    makeRanges();
    runBenchmarks(argc, argv);
    g_folder.reset();
    return 0;
}
