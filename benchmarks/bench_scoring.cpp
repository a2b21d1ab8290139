// Score entry on an agg of 300 shooters with 8 matches, one group a round:
//
// - BM_BareUpdate: the barest write of a group, one bound-value UPDATE of
//   the row's match and agg in the program's journal mode;
// - BM_StoreScoreRow: the program's store, the agg value from the stored row;
// - BM_GridCellEdit: the grid score window's cell set and the row stored as
//   the grid moves on, without keys or the event loop;
// - BM_GridCellTyped: as the user does it: three digits typed into the match
//   8 cell, Enter, the row stored, the grid on the next row and painted, by
//   real key events and the event loop. "enter_ms" is the median part from
//   Enter to the painted grid, "enter_max_ms" the slowest Enter,
//   "cell_max_ms" the slowest cell, "paints_per_cell"
//   how often the grid was painted a cell (below 1 the figure leaves out
//   the paint).
//
// Target: within 16 ms a cell, typed to painted.
#include "benchmain.h"
#include "benchshoot.h"
#include "benchwindows.h"
#include "db/startingdb.h"
#include "db/upgradechain.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/dbgrid.h"
#include "scoring/aggvalue.h"
#include "scoring/scorerows.h"
#include "scoring/ui/scoringgridwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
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

// One bound-value UPDATE of the group and the agg value, as the engine
// takes it with nothing around it.
void BM_BareUpdate(benchmark::State& state)
{
    static int s = 0;
    QSqlQuery q(db::connection());
    q.prepare(QStringLiteral("UPDATE Matches SET Match8 = ?, Agg = ? WHERE gAggKey = ? AND gShooterKey = ?"));
    const qint64 before = totalChanges();
    for (auto _ : state) {
        const double g = nextGroup(s) / 1000.0;
        q.bindValue(0, g);
        q.bindValue(1, g);
        q.bindValue(2, kAgg);
        q.bindValue(3, shooterKey(s));
        if (!q.exec()) {
            state.SkipWithError("the update failed");
            break;
        }
        s = (s + 1) % kShooters;
    }
    countChanges(state, before);
}

// What the event loop has to do after a key: the editor, the store, the
// repaint.
void turnEventLoop()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void BM_GridCellTyped(benchmark::State& state)
{
    frmScoring2::ShowForm(kAgg);
    frmScoring2* w = frmScoring2::instance();
    if (!QTest::qWaitForWindowExposed(w)) {
        state.SkipWithError("the window was never shown");
        return;
    }
    DbGrid* g = w->grid();
    g->moveFirst();
    g->setCol(frmScoring2::matchColumn(8));
    QTableView* v = g->view(1);
    v->setFocus();
    turnEventLoop();
    PaintCounter painted(v->viewport());
    const qint64 before = totalChanges();
    QList<double> enters;
    double slowest = 0;
    for (auto _ : state) {
        if (g->row() >= g->rowCount() - 1) {
            state.PauseTiming();
            g->moveFirst();
            g->setCol(frmScoring2::matchColumn(8));
            turnEventLoop();
            state.ResumeTiming();
        }
        QElapsedTimer clock;
        clock.start();
        const int row = g->row();
        const int s = shooterOfKey(g->dataSource()->text(QStringLiteral("gShooterKey")));
        const QString digits = QString::number(nextGroup(s));
        QTest::keyClick(v, digits[0].toLatin1());
        QLineEdit* editor = test::cellEditor(v);
        if (!editor) {
            state.SkipWithError("typing opened no cell editor");
            break;
        }
        for (int i = 1; i < digits.size(); ++i)
            QTest::keyClick(editor, digits[i].toLatin1());
        turnEventLoop();
        const qint64 typed = clock.nsecsElapsed();
        QTest::keyClick(editor, Qt::Key_Return);
        turnEventLoop();
        const qint64 done = clock.nsecsElapsed();
        enters << double(done - typed) / 1e6;
        slowest = qMax(slowest, double(done) / 1e6);
        if (g->row() != row + 1) {
            state.SkipWithError("Enter did not move to the next row");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["enter_ms"] = medianOf(enters);
    state.counters["enter_max_ms"] = maxOf(enters);
    state.counters["cell_max_ms"] = slowest;
    state.counters["paints_per_cell"] = double(painted.paints) / n;
    w->close();
    QApplication::processEvents();
    countChanges(state, before);
}

} // namespace

BENCHMARK(BM_BareUpdate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreScoreRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCellEdit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridCellTyped)->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
