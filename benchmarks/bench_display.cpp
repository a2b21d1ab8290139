// The window paths where the user waits, on a real display: the program
// starts Xvfb and openbox, runs on the xcb platform, presses keys through
// the X server and times each action to the last rectangle the server
// painted for it; "..._cpu_..." is the program's processor time up to the
// same rectangle. Each figure is the median of its actions, "..._max_..."
// the slowest.
//
// BM_RegisterOnDisplay: one registration in the registration window (inside
// a main window) of a shoot of 10 aggs with 300, 3,000 or 10,000 shooters
// registered: Add Shooter, the shooter found in the picker, then the real
// "Confirm Add Shooter" box answered by Enter pressed on its Yes, timed to
// the window painted again ("confirm_ms"); "rects" is how many rectangles
// the server painted for it. Target: within 16 ms at 3,000, about the same
// from 300 to 10,000. BM_DeclineOnDisplay: the same box answered No (the
// box closes, nothing is stored).
//
// BM_PickerOpenOnDisplay: the Add Shooter picker over 300, 3,000 or 10,000
// shooters from its call to the painted picker, and in turns in the same
// run the same rows in the plain case-insensitive order read through the
// SQLite C API into a plainly painted window as large as the picker's list
// ("ratio", "cpu_ratio" of the medians). Target: within 1.3 times the bare
// table at 10,000 by wall and by processor time.
//
// BM_PickerKeystrokeOnDisplay: keys typed into the picker's first box at
// 20,000 shooters (family names begun and taken back), each from the key
// to the list painted; the bare window with a box of its own takes the
// same keys in turn. Target: every key within 16 ms.
#include "benchdisplay.h"
#include "benchmain.h"
#include "benchpicker.h"
#include "benchregistration.h"
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/messages.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/qtmessages.h"
#include "registration/ui/registrationwindow.h"
#include "splitgridchecks.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
constexpr int Registrations = 15;
Screen* g_screen = nullptr;

// The medians and the slowest of actions' times.
struct Times {
    QList<double> wall, cpu, rects;
    void add(const Screen& s)
    {
        wall << s.wallMs();
        cpu << s.cpuMs();
        rects << s.rects();
    }
    void report(benchmark::State& state, const std::string& name) const
    {
        state.counters[name + "_ms"] = medianOf(wall);
        state.counters[name + "_max_ms"] = maxOf(wall);
        state.counters[name + "_cpu_ms"] = medianOf(cpu);
        state.counters[name + "_cpu_max_ms"] = maxOf(cpu);
        state.counters[name + "_rects"] = medianOf(rects);
    }
};

// The window is shown, active, and the screen has gone quiet.
void activeAndQuiet(QWidget* w)
{
    if (!QTest::qWaitForWindowActive(w))
        qFatal("a window never became active");
    g_screen->settle();
}

// Add Shooter clicked, the shooter found in the picker and taken; the
// confirmation answered through the X server, timed to the screen painted.
bool registerOnDisplay(frmRegistration* w, int shooter, bool yes, Times& times)
{
    bool answered = false;
    whenModalShown([&](QWidget* picker) {
        activeAndQuiet(picker);
        QLineEdit* box = findInPicker(picker, shooter);
        whenModalShown([&](QWidget* confirmation) {
            auto* message = qobject_cast<QMessageBox*>(confirmation);
            if (!message)
                qFatal("no confirmation was asked");
            activeAndQuiet(confirmation);
            if (!yes)
                message->button(QMessageBox::No)->setFocus();
            g_screen->mark();
            g_screen->key(Screen::Return);
            answered = true;
        });
        QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    if (!answered || !g_screen->waitQuiet())
        return false;
    times.add(*g_screen);
    return true;
}

int g_onFile = 0;          // the shooters of the pickers' roster
bool g_shootRoster = false; // the roster is a registration's shoot's

void registrationOnDisplay(benchmark::State& state, bool yes)
{
    const int registered = int(state.range(0));
    const QString shoot = newShoot(registered, 2 * Registrations + 2);
    g_shootRoster = true;
    int next = registered;
    const auto previous = installMessageService(std::make_shared<QtMessageService>());
    {
        test::SizedMainWindow main(QSize(1100, 800));
        main.window()->move(0, 0);
        activeAndQuiet(main.window());
        frmRegistration::ShowForm(shoot);
        frmRegistration* w = frmRegistration::instance();
        activeAndQuiet(main.window());
        const int listed = w->registrationGrid()->rowCount();
        Times times, untimed;
        // The first registration (fonts, the picker's first opening) stays out.
        registerOnDisplay(w, next++, yes, untimed);
        for (auto _ : state) {
            const int shooter = next++;
            if (!registerOnDisplay(w, shooter, yes, times) || (yes && w->shooterKey() != rosterKey(shooter))) {
                state.SkipWithError("the registration was not made or not painted");
                break;
            }
        }
        times.report(state, yes ? "confirm" : "decline");
        const int expected = yes ? listed + 1 + int(state.iterations()) : listed;
        if (w->registrationGrid()->rowCount() != expected)
            state.SkipWithError("the list does not show every shooter registered");
        for (QWidget* f : forms::loaded())
            delete f;
    }
    installMessageService(previous);
    g_screen->settle();
}

void BM_RegisterOnDisplay(benchmark::State& state)
{
    registrationOnDisplay(state, true);
}

void BM_DeclineOnDisplay(benchmark::State& state)
{
    registrationOnDisplay(state, false);
}

QSize g_gridSize(600, 300);

// The pickers' roster holds exactly the shooters asked for.
void pickerRoster(int wanted)
{
    if (g_shootRoster) {
        db::exec(QStringLiteral("DELETE FROM Shoot"));
        db::exec(QStringLiteral("DELETE FROM Shooter"));
        db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
        g_onFile = 0;
        g_shootRoster = false;
    }
    useRoster(g_onFile, wanted);
}

// The picker from its call to the screen painted; then closed.
void openPickerTimed(Times& times, benchmark::State& state)
{
    g_screen->settle();
    whenModalShown([&](QWidget* dlg) {
        if (!g_screen->waitQuiet())
            state.SkipWithError("the picker was never painted");
        times.add(*g_screen);
        auto* grid = dlg->findChild<DbGrid*>(QStringLiteral("dbg"));
        g_gridSize = grid->size();
        if (grid->rowCount() != g_onFile)
            state.SkipWithError("the picker does not list every shooter");
        static_cast<QDialog*>(dlg)->reject();
    });
    g_screen->mark();
    pickShooter();
}

// The same rows in the plain order into a plain window, to the screen
// painted; then closed.
void openBareTimed(Times& times, benchmark::State& state)
{
    g_screen->settle();
    g_screen->mark();
    BareTable table(readBare(plainPickerShownSql()));
    table.resize(g_gridSize);
    table.show();
    if (!g_screen->waitQuiet())
        state.SkipWithError("the table was never painted");
    times.add(*g_screen);
    if (table.shownRows() != g_onFile)
        state.SkipWithError("the table does not list every shooter");
}

void BM_PickerOpenOnDisplay(benchmark::State& state)
{
    pickerRoster(int(state.range(0)));
    Times untimed, program, bare;
    openPickerTimed(untimed, state);
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2) {
            openBareTimed(bare, state);
            openPickerTimed(program, state);
        } else {
            openPickerTimed(program, state);
            openBareTimed(bare, state);
        }
    }
    g_screen->settle();
    program.report(state, "program");
    bare.report(state, "bare");
    state.counters["ratio"] = medianOf(program.wall) / std::max(1e-9, medianOf(bare.wall));
    state.counters["cpu_ratio"] = medianOf(program.cpu) / std::max(1e-9, medianOf(bare.cpu));
}

// Every word typed into the box and taken back, each key timed to the
// screen painted.
void typeWordsTimed(Times& keys)
{
    for (const QString& word : TypedNames) {
        for (const QChar c : word) {
            g_screen->mark();
            g_screen->type(c);
            if (g_screen->waitQuiet())
                keys.add(*g_screen);
        }
        for (qsizetype k = 0; k < word.size(); ++k) {
            g_screen->mark();
            g_screen->key(Screen::BackSpace);
            if (g_screen->waitQuiet())
                keys.add(*g_screen);
        }
    }
}

void BM_PickerKeystrokeOnDisplay(benchmark::State& state)
{
    pickerRoster(int(state.range(0)));
    g_screen->prepare(TypedNames.join(QString()));
    Times keys, bare;
    int typed = 0;
    for (auto _ : state) {
        whenModalShown([&](QWidget* dlg) {
            auto* box = dlg->findChild<QLineEdit*>(QStringLiteral("txtField0"));
            auto* grid = dlg->findChild<DbGrid*>(QStringLiteral("dbg"));
            activeAndQuiet(dlg);
            box->setFocus();
            g_screen->settle();
            const int listed = grid->rowCount();
            Times untimed;
            g_screen->type(u's'); // the picker's first key
            g_screen->settle();
            g_screen->key(Screen::BackSpace);
            g_screen->settle();
            typeWordsTimed(keys);
            typed += 2 * int(TypedNames.join(QString()).size());
            if (grid->rowCount() != listed)
                state.SkipWithError("the list is not whole again after the words were taken back");
            static_cast<QDialog*>(dlg)->reject();
        });
        pickShooter();
        g_screen->settle();

        BarePicker w(g_gridSize);
        w.show();
        activeAndQuiet(&w);
        w.box->setFocus();
        g_screen->settle();
        typeWordsTimed(bare);
    }
    g_screen->settle();
    keys.report(state, "key");
    bare.report(state, "bare_key");
    state.counters["keys_over_16ms"] =
        double(std::count_if(keys.wall.begin(), keys.wall.end(), [](double k) { return k > 16; }));
    state.counters["keys_unpainted"] = typed - double(keys.wall.size());
}

} // namespace

BENCHMARK(BM_RegisterOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(Registrations)->Arg(300)->Arg(3000)->Arg(10000);
BENCHMARK(BM_DeclineOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(Registrations)->Arg(3000);
BENCHMARK(BM_PickerOpenOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(300)->Arg(3000)->Arg(10000);
BENCHMARK(BM_PickerKeystrokeOnDisplay)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(20000);

int main(int argc, char** argv)
{
    test::XSession session;
    if (!startDisplay(session))
        return 1;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QApplication::setCursorFlashTime(0); // no blinking caret paints between the keys
    Screen screen;
    if (!screen.start()) {
        std::fprintf(stderr, "the display has no Damage or XTest extension\n");
        return 1;
    }
    g_screen = &screen;
    auto folder = std::make_unique<test::ProgramFolder>();
    auto messages = std::make_unique<test::MessageScope>();
    runBenchmarks(argc, argv);
    messages.reset();
    folder.reset();
    return 0;
}
