// The Add Shooter picker of the registration window with 300, 3,000 and
// 10,000 shooters on file, opened until painted, and in turn in the same
// run the same rows in the plain case-insensitive order read through the
// SQLite C API into a plainly painted table; "ratio" and "cpu_ratio" are
// the picker's wall and processor time over the bare table's. Likewise the
// picker's query read whole into a recordset against the plain order read
// through the C API. Target: the picker within 1.3 times the bare table at
// 10,000, by wall and by processor time.
//
// Then the keystrokes of the type-ahead filter at 20,000 shooters, each
// timed from the key to the list painted again, typed only once the window
// is shown and has painted: family names begun and taken back, the first
// letter always into an empty box. "key_median_ms", "key_max_ms" (the
// slowest key), "key_cpu_max_ms" (the most processor time a key took: what
// is left of the slowest when other programs take the core),
// "first_key_median_ms" and "first_key_max_ms" (the first letters alone)
// and "keys_over_16ms"; the bare table filtered by the same keys in turn
// ("bare_median_ms", "bare_max_ms"). "paints_per_key" says how often the
// list was painted per key: below 1 the figure leaves out what the user
// waits for. Target: every key within 16 ms.
#include "benchmain.h"
#include "benchpicker.h"
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/recordpicker.h"
#include "registration/registrationdata.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
constexpr int KeystrokeShooters = 20000;
const QStringList& Typed = TypedNames;

std::unique_ptr<test::ProgramFolder> g_folder;
int g_onFile = 0;
// The picker's size and its grid's as they opened: the bare table is
// painted as large.
QSize g_gridSize(600, 300);

// Runs act on the picker once it is shown, then closes it.
void whenShown(std::function<void(QWidget*)> act)
{
    whenModalShown([act = std::move(act)](QWidget* modal) {
        act(modal);
        static_cast<QDialog*>(modal)->reject();
    });
}

// The picker from its opening to its first paint; the time is added to pair.
void openPicker(Pair& pair, int expected, benchmark::State& state)
{
    Clock clock;
    whenShown([&](QWidget* dlg) {
        settle(dlg);
        pair.programWall += clock.wallMs();
        pair.programCpu += clock.cpuMs();
        auto* grid = dlg->findChild<DbGrid*>(QStringLiteral("dbg"));
        g_gridSize = grid->size();
        if (grid->rowCount() != expected)
            state.SkipWithError("the picker does not list every shooter");
    });
    pickShooter();
}

void openBare(Pair& pair, int expected, benchmark::State& state)
{
    Clock clock;
    BareTable table(readBare(plainPickerShownSql()));
    table.resize(g_gridSize);
    table.show();
    settle(&table);
    pair.bareWall += clock.wallMs();
    pair.bareCpu += clock.cpuMs();
    if (table.shownRows() != expected)
        state.SkipWithError("the table does not list every shooter");
}

// The picker and the bare table in turns, each first every other time.
void BM_PickerOpenVsBare(benchmark::State& state)
{
    useRoster(g_onFile, int(state.range(0)));
    Pair warm;
    openPicker(warm, g_onFile, state); // the first opening's fonts and sizes stay out
    Pair pair;
    runInTurns(
        state, pair, [&] { openPicker(pair, g_onFile, state); }, [&] { openBare(pair, g_onFile, state); });
}

// The picker's query read whole into a recordset, and the plain order read
// through the C API, in turns.
void BM_PickerQueryVsPlain(benchmark::State& state)
{
    useRoster(g_onFile, int(state.range(0)));
    Pair pair;
    const auto program = [&] {
        Clock clock;
        Recordset rs;
        rs.open(ShooterPickerQuery(), {}, CursorType::Static, LockType::ReadOnly);
        pair.programWall += clock.wallMs();
        pair.programCpu += clock.cpuMs();
        if (rs.recordCount() != g_onFile)
            state.SkipWithError("the query does not list every shooter");
    };
    const auto bare = [&] {
        Clock clock;
        const int rows = int(readBare(plainPickerSql()).size());
        pair.bareWall += clock.wallMs();
        pair.bareCpu += clock.cpuMs();
        if (rows != g_onFile)
            state.SkipWithError("the plain query does not list every shooter");
    };
    runInTurns(state, pair, program, bare);
}

// The wall and processor times of keys, in milliseconds.
struct KeyTimes {
    QList<double> wall, cpu;
};

// Types one key (0: Backspace) and lets the event loop do what follows (the
// filter, a layout it may put off, the repaint); adds its times.
void timedKey(QWidget* box, QChar key, KeyTimes& times)
{
    Clock clock;
    if (key.isNull())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        typeText(box, QString(key));
    for (int round = 0; round < 3; ++round)
        QApplication::processEvents();
    times.wall << clock.wallMs();
    times.cpu << clock.cpuMs();
}

// Every word typed and taken back; each key's times, and the first letters'.
void typeWords(QWidget* box, KeyTimes& keys, KeyTimes& firsts)
{
    for (const QString& word : Typed) {
        for (int k = 0; k < word.size(); ++k)
            timedKey(box, word[k], k == 0 ? firsts : keys);
        for (int k = 0; k < word.size(); ++k)
            timedKey(box, QChar(), keys);
    }
}

// Each iteration: the picker opened, every word typed into its first box,
// closed; then the bare table with a box of its own, the same keys.
void BM_PickerKeystroke(benchmark::State& state)
{
    useRoster(g_onFile, int(state.range(0)));
    KeyTimes keys, firsts, bareKeys;
    int paints = 0;
    int listed = 0, afterS = -1;
    for (auto _ : state) {
        whenShown([&](QWidget* dlg) {
            settle(dlg);
            auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("txtField0"));
            auto* grid = dlg->findChild<DbGrid*>(QStringLiteral("dbg"));
            box->setFocus();
            listed = grid->rowCount();
            PaintCounter counter(grid->view(0)->viewport());
            KeyTimes untimed;
            timedKey(box, u's', untimed); // the picker's first key
            afterS = grid->rowCount();
            timedKey(box, QChar(), untimed);
            typeWords(box, keys, firsts);
            paints += counter.paints;
            if (grid->rowCount() != listed)
                state.SkipWithError("the list is not whole again after the words were taken back");
        });
        pickShooter();

        BarePicker w(g_gridSize);
        w.show();
        settle(&w);
        w.box->setFocus();
        typeWords(w.box, bareKeys, bareKeys);
    }
    KeyTimes all = keys;
    all.wall += firsts.wall;
    all.cpu += firsts.cpu;
    state.counters["rows"] = listed;
    state.counters["rows_after_s"] = afterS;
    state.counters["keys"] = double(all.wall.size());
    state.counters["key_median_ms"] = medianOf(all.wall);
    state.counters["key_max_ms"] = maxOf(all.wall);
    state.counters["key_cpu_max_ms"] = maxOf(all.cpu);
    state.counters["first_key_median_ms"] = medianOf(firsts.wall);
    state.counters["first_key_max_ms"] = maxOf(firsts.wall);
    state.counters["keys_over_16ms"] =
        double(std::count_if(all.wall.begin(), all.wall.end(), [](double k) { return k > 16; }));
    state.counters["paints_per_key"] = all.wall.isEmpty() ? 0 : double(paints) / double(all.wall.size());
    state.counters["bare_median_ms"] = medianOf(bareKeys.wall);
    state.counters["bare_max_ms"] = maxOf(bareKeys.wall);
}

BENCHMARK(BM_PickerOpenVsBare)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(300)->Arg(3000)->Arg(10000);
BENCHMARK(BM_PickerQueryVsPlain)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(300)->Arg(3000)->Arg(10000);
BENCHMARK(BM_PickerKeystroke)->Unit(benchmark::kMillisecond)->Iterations(4)->Arg(KeystrokeShooters);
} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    g_folder = std::make_unique<test::ProgramFolder>();
    runBenchmarks(argc, argv);
    g_folder.reset();
    return 0;
}
