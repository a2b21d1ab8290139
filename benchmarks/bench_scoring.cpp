// Score entry on an agg of 300 shooters with 8 matches: one typed group
// stored into its row with the row's agg value recomputed, first as the
// bare store and then through the grid score window (the typed cell, the
// agg cell recomputed, the row stored when the grid leaves it). Target:
// within 16 ms a cell edit.
//
// Run with QT_QPA_PLATFORM=offscreen.
#include "benchmain.h"
#include "benchshoot.h"
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "scoring/aggvalue.h"
#include "scoring/scorerows.h"
#include "scoring/ui/scoringgridwindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vl;
using namespace vl::bench;

namespace {

void fill()
{
    db::Transaction t;
    insertShootAndAgg();
    for (int s = 0; s < kShooters; ++s) {
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, 'Pat')"),
                 {shooterKey(s), QStringLiteral("Last%1").arg(s)});
        MatchGroups groups;
        QVariantList values{kAgg, shooterKey(s), 100 + (s / 30) * 100 + s % 30};
        for (int m = 0; m < 7; ++m) {
            const double g = 0.150 + 0.010 * ((s + m * 7) % 30);
            groups[m] = g;
            values << g;
        }
        values << CalcAggValue(groups, 8, 100);
        db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey, CompetitorNumber, Match1, Match2, Match3, "
                                "Match4, Match5, Match6, Match7, Agg) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                 values);
    }
    t.commit();
}

// The bare store: one changed group, the agg value from the stored row.
void BM_StoreScoreRow(benchmark::State& state)
{
    const AggScale scale{8, 100};
    int s = 0;
    int n = 0;
    for (auto _ : state) {
        ScoreEdit e;
        e.groups[8] = QVariant(0.1 + 0.001 * (n++ % 200));
        StoreScoreRow(kAgg, shooterKey(s), scale, e);
        s = (s + 1) % kShooters;
    }
}

// A cell typed in the grid score window and the row stored as the grid
// moves on to the next row (the next row's edit follows in the next round).
void BM_GridCellEdit(benchmark::State& state)
{
    frmScoring2::ShowForm(kAgg);
    frmScoring2* w = frmScoring2::instance();
    DbGrid* g = w->grid();
    g->moveFirst();
    int n = 0;
    for (auto _ : state) {
        if (g->row() >= g->rowCount() - 1)
            g->moveFirst();
        g->setCellValue(frmScoring2::matchColumn(8), QString::number(100 + n++ % 200));
        g->moveNext();
    }
    w->close();
    QApplication::processEvents();
}

} // namespace

BENCHMARK(BM_StoreScoreRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCellEdit)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    if (!openStartingDatabase(dir))
        return 1;
    fill();
    // The edit must really reach the row, or the figure means nothing.
    ScoreEdit e;
    e.groups[8] = QVariant(0.2);
    StoreScoreRow(kAgg, shooterKey(0), AggScale{8, 100}, e);
    if (db::scalar(QStringLiteral("SELECT Match8 FROM Matches WHERE gShooterKey = ?"), {shooterKey(0)}).toDouble() != 0.2)
        return 1;
    runBenchmarks(argc, argv);
    db::close();
    return 0;
}
