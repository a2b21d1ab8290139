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
#include <vector>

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

// The group each row holds in match 8, as thousandths (0: none yet). Kept
// across the runs of a benchmark, so that every edit writes a value the row
// does not hold: an update to the same value writes no page and would
// flatter the figure.
std::vector<int> g_stored(kShooters, 0);

// A group the row does not hold yet.
int nextGroup(int row)
{
    g_stored[size_t(row)] = 100 + (g_stored[size_t(row)] + 1) % 200;
    return g_stored[size_t(row)];
}

qint64 totalChanges()
{
    return db::scalar(QStringLiteral("SELECT total_changes()")).toLongLong();
}

// The rows the database counted as changed, per edit; at least one, or the
// edits wrote nothing.
void countChanges(benchmark::State& state, qint64 before)
{
    const double perEdit = double(totalChanges() - before) / double(state.iterations());
    state.counters["changes_per_edit"] = perEdit;
    if (perEdit < 1)
        state.SkipWithError("an edit changed no row");
}

// The bare store: one changed group, the agg value from the stored row.
void BM_StoreScoreRow(benchmark::State& state)
{
    const AggScale scale{8, 100};
    static int s = 0;
    const qint64 before = totalChanges();
    for (auto _ : state) {
        ScoreEdit e;
        e.groups[8] = QVariant(nextGroup(s) / 1000.0);
        StoreScoreRow(kAgg, shooterKey(s), scale, e);
        s = (s + 1) % kShooters;
    }
    countChanges(state, before);
}

// A cell typed in the grid score window and the row stored as the grid
// moves on to the next row (the next row's edit follows in the next round).
void BM_GridCellEdit(benchmark::State& state)
{
    frmScoring2::ShowForm(kAgg);
    frmScoring2* w = frmScoring2::instance();
    DbGrid* g = w->grid();
    g->moveFirst();
    const qint64 before = totalChanges();
    for (auto _ : state) {
        if (g->row() >= g->rowCount() - 1)
            g->moveFirst();
        // The rows are in competitor-number order, not in key order.
        const int s = shooterOfKey(g->dataSource()->text(QStringLiteral("gShooterKey")));
        g->setCellValue(frmScoring2::matchColumn(8), QString::number(nextGroup(s) / 1000.0, 'f', 3));
        g->moveNext();
    }
    w->close();
    QApplication::processEvents();
    countChanges(state, before);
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
    e.groups[8] = QVariant(nextGroup(0) / 1000.0);
    StoreScoreRow(kAgg, shooterKey(0), AggScale{8, 100}, e);
    if (db::scalar(QStringLiteral("SELECT Match8 FROM Matches WHERE gShooterKey = ?"), {shooterKey(0)}).toDouble() !=
        g_stored[0] / 1000.0)
        return 1;
    runBenchmarks(argc, argv);
    // And so did the last edits of both benchmarks.
    for (int s = 0; s < kShooters; ++s) {
        const QVariant v = db::scalar(QStringLiteral("SELECT Match8 FROM Matches WHERE gShooterKey = ?"), {shooterKey(s)});
        if (g_stored[size_t(s)] != 0 && qRound(v.toDouble() * 1000) != g_stored[size_t(s)]) {
            fprintf(stderr, "row %d holds %s, not the last group typed\n", s, qPrintable(v.toString()));
            return 1;
        }
    }
    db::close();
    return 0;
}
