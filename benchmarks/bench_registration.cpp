// Registering 300 shooters into a shoot of 10 aggs, one by one as a user
// does: each registration is one transaction, followed by the list that the
// window reads again. Measured for the work logic alone and through the
// registration window's Add Shooter (picker and confirmation answered).
// Each iteration is one registration; "max_ms" is the slowest one.
#include "benchmain.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dialoghook.h"
#include "platform/ui/forms.h"
#include "registration/registrationdata.h"
#include "registration/ui/registrationwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;

namespace {
constexpr int Shooters = 300;
constexpr int Aggs = 10;

std::unique_ptr<test::ProgramFolder> g_folder;
QStringList g_shooters;
int g_round = 0;

// A new shoot of 10 aggs; the shooters stay from round to round.
QString newShoot()
{
    ++g_round;
    const QString aggType = QStringLiteral("{AAAA0000-0000-0000-0000-%1}").arg(g_round, 12, 10, QLatin1Char('0'));
    db::Transaction t;
    db::exec(QStringLiteral("INSERT INTO AggType (gAggTypeKey, Abbrev, Description, Distance, Shots) "
                            "VALUES (?, 'HV', 'Heavy Varmint', 100, 5)"),
             {aggType});
    db::exec(QStringLiteral("INSERT INTO Shoot (ShootName, Units, StartDate, EndDate, Benches, FirstBench, "
                            "LastBench) VALUES (?, 0, '2024-06-05', '2024-06-07', 30, 1, 30)"),
             {QStringLiteral("Shoot %1").arg(g_round)});
    const QString shoot =
        db::scalar(QStringLiteral("SELECT gShootKey FROM Shoot WHERE rowid = last_insert_rowid()")).toString();
    for (int a = 0; a < Aggs; ++a)
        db::exec(QStringLiteral("INSERT INTO Agg (gShootKey, gAggTypeKey, AggDate, MatchCount, Warmup) "
                                "VALUES (?, ?, ?, 5, 0)"),
                 {shoot, aggType, QStringLiteral("2024-06-0%1").arg(5 + a % 3)});
    t.commit();
    return shoot;
}

void setUp()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    db::Transaction t;
    for (int i = 0; i < Shooters; ++i) {
        const QString key = QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName) VALUES (?, ?, ?)"),
                 {key, QStringLiteral("Last%1").arg(i % 97), QStringLiteral("First%1").arg(i)});
        g_shooters << key;
    }
    t.commit();
}

// Runs one registration per iteration, a new shoot every 300; opened (not
// timed) runs when a new shoot is made.
template <class Register>
void run(benchmark::State& state, Register registerOne, const std::function<void(const QString&)>& opened = {})
{
    QString shoot;
    int next = Shooters;
    double slowest = 0;
    for (auto _ : state) {
        if (next == Shooters) {
            state.PauseTiming();
            shoot = newShoot();
            next = 0;
            if (opened)
                opened(shoot);
            state.ResumeTiming();
        }
        QElapsedTimer timer;
        timer.start();
        registerOne(shoot, g_shooters[next++]);
        slowest = qMax(slowest, timer.nsecsElapsed() / 1e6);
    }
    state.counters["max_ms"] = slowest;
}

void BM_RegisterShooter(benchmark::State& state)
{
    Recordset list;
    run(state, [&](const QString& shoot, const QString& shooter) {
        if (!ShooterIsRegistered(shoot, shooter) && RegisterShooter(shoot, shooter))
            OpenRegistrationList(list, shoot, QStringLiteral("ShooterName"));
    });
    if (list.recordCount() <= 0)
        state.SkipWithError("nothing registered");
}

// The registration's own transaction, without the list read after it.
void BM_RegisterShooterAlone(benchmark::State& state)
{
    run(state, [&](const QString& shoot, const QString& shooter) { RegisterShooter(shoot, shooter); });
}

// Add Shooter in the window: the picker answers the shooter, the question
// answers Yes; the list and the agg details are read again each time.
void BM_AddShooterInWindow(benchmark::State& state)
{
    test::MessageScope msgs;
    QString answer;
    const DialogHook previous =
        installDialogHook([&](const DialogRequest&) -> std::optional<QString> { return answer; });
    // The window is opened on each new shoot outside the timing.
    run(
        state,
        [&](const QString&, const QString& shooter) {
            answer = shooter;
            msgs->answer(true);
            frmRegistration::instance()->cmdAdd_Click();
        },
        [](const QString& shoot) { frmRegistration::ShowForm(shoot); });
    installDialogHook(previous);
    if (!frmRegistration::instance() || frmRegistration::instance()->shooterKey().isEmpty())
        state.SkipWithError("nothing registered");
    for (QWidget* w : forms::loaded())
        delete w;
}

} // namespace

BENCHMARK(BM_RegisterShooter)->Unit(benchmark::kMillisecond)->Iterations(3 * Shooters);
BENCHMARK(BM_RegisterShooterAlone)->Unit(benchmark::kMillisecond)->Iterations(3 * Shooters);
BENCHMARK(BM_AddShooterInWindow)->Unit(benchmark::kMillisecond)->Iterations(3 * Shooters);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    setUp();
    bench::runBenchmarks(argc, argv);
    g_folder.reset();
    return 0;
}
