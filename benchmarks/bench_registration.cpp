// One registration in a shoot of 10 aggs that already has 300, 3,000 or
// 10,000 shooters registered, as the user makes it in the registration
// window: Add Shooter, the shooter picker (over every shooter on file) with
// the shooter's last name typed into its filter and Enter pressed, the
// confirmation answered Yes, and the window painted again with the list
// and the agg details. Each iteration is one registration of another
// shooter into the same shoot. Beside the whole, "pick_ms" is the part up
// to the picker's close and "register_ms" the rest (the rows written, the
// list and the details brought up to date and painted); "register_max_ms"
// is the slowest rest. Target: the rest within 16 ms with 3,000 registered,
// and about the same from 300 to 10,000.
//
// Without a window, at the same sizes: BM_RegisterShooterAlone is the
// registration's own transaction; BM_RegisterAndReadListAgain and
// BM_RegisterAndFollowList add the list after it, read whole again or only
// the shooter's rows put in.
#include "benchmain.h"
#include "benchwindows.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "registration/registrationdata.h"
#include "registration/ui/registrationwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
constexpr int Aggs = 10;
constexpr int MostRegistered = 10000;
constexpr int Registrations = 20; // per size and benchmark
constexpr int Shooters = MostRegistered + 12 * Registrations + 10;

std::unique_ptr<test::ProgramFolder> g_folder;
std::unique_ptr<test::MessageScope> g_msgs;
int g_round = 0;
int g_nextFree = MostRegistered; // the next shooter registered in no shoot

QString shooterKey(int i)
{
    return QStringLiteral("{BBBB0000-0000-0000-0000-%1}").arg(i, 12, 10, QLatin1Char('0'));
}
// Unique, so that typing it leaves the one shooter in the picker; spread
// over the alphabet, so that each shooter registered lands somewhere inside
// the list (7919 is a prime that does not divide Shooters).
QString lastName(int i)
{
    return QStringLiteral("Reg%1").arg(qint64(i) * 7919 % Shooters, 5, 10, QLatin1Char('0'));
}

// Every shooter, each with the address row the picker lists him by.
void setUp()
{
    g_folder = std::make_unique<test::ProgramFolder>();
    g_msgs = std::make_unique<test::MessageScope>();
    db::Transaction t;
    for (int i = 0; i < Shooters; ++i) {
        db::exec(QStringLiteral("INSERT INTO Shooter (gShooterKey, LastName, FirstName, NickName) VALUES (?, ?, ?, ?)"),
                 {shooterKey(i), lastName(i), QStringLiteral("First%1").arg(i % 101),
                  i % 7 == 0 ? QVariant(QStringLiteral("Nick%1").arg(i % 13)) : QVariant()});
        db::exec(QStringLiteral("INSERT INTO ShooterAddress (gShooterKey, City, State) VALUES (?, 'Austin', 'TX')"),
                 {shooterKey(i)});
    }
    t.commit();
}

// A new shoot of 10 aggs with the first `registered` shooters registered.
QString newShoot(int registered)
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
    db::exec(QStringLiteral("INSERT INTO Matches (gAggKey, gShooterKey) SELECT Agg.gAggKey, Shooter.gShooterKey "
                            "FROM Agg, (SELECT gShooterKey FROM Shooter ORDER BY gShooterKey LIMIT ?) AS Shooter "
                            "WHERE Agg.gShootKey = ?"),
             {registered, shoot});
    t.commit();
    return shoot;
}

void BM_AddShooterInWindow(benchmark::State& state)
{
    const int registered = int(state.range(0));
    const QString shoot = newShoot(registered);
    frmRegistration::ShowForm(shoot);
    frmRegistration* w = frmRegistration::instance();
    settle(w);
    const int listed = w->registrationGrid()->rowCount();
    if (listed != registered)
        state.SkipWithError("the list does not show the shooters registered");
    double picking = 0, registering = 0, slowest = 0;
    for (auto _ : state) {
        const int shooter = g_nextFree++;
        QElapsedTimer timer;
        timer.start();
        qint64 picked = 0;
        whenModalShown([&](QWidget* picker) {
            settle(picker);
            auto* box = picker->findChild<QLineEdit*>(QStringLiteral("txtField0"));
            QTest::keyClicks(box, lastName(shooter));
            QApplication::processEvents();
            QTest::keyClick(box, Qt::Key_Return);
            picked = timer.nsecsElapsed();
        });
        (*g_msgs)->answer(true);
        w->cmdAdd_Click();
        settle(w);
        const qint64 done = timer.nsecsElapsed();
        picking += double(picked) / 1e6;
        registering += double(done - picked) / 1e6;
        slowest = qMax(slowest, double(done - picked) / 1e6);
        if (picked == 0 || w->shooterKey() != shooterKey(shooter)) {
            state.SkipWithError("the shooter was not registered");
            break;
        }
    }
    const double n = double(state.iterations());
    state.counters["pick_ms"] = picking / n;
    state.counters["register_ms"] = registering / n;
    state.counters["register_max_ms"] = slowest;
    if (w->registrationGrid()->rowCount() != listed + int(state.iterations()))
        state.SkipWithError("the list does not show every shooter registered");
    for (QWidget* f : forms::loaded())
        delete f;
}

void BM_RegisterShooterAlone(benchmark::State& state)
{
    const QString shoot = newShoot(int(state.range(0)));
    for (auto _ : state) {
        try {
            if (RegisterShooter(shoot, shooterKey(g_nextFree++)))
                continue;
        } catch (const AppError&) {
        }
        state.SkipWithError("the shooter was not registered");
        break;
    }
}

// The work behind the window's list after one registration: the whole list
// read again, or only the shooter's rows put into the list held.
void registerAndList(benchmark::State& state, bool readAgain)
{
    const QString shoot = newShoot(int(state.range(0)));
    Recordset list;
    OpenRegistrationList(list, shoot, QStringLiteral("ShooterName"));
    for (auto _ : state) {
        const QString shooter = shooterKey(g_nextFree++);
        if (!RegisterShooter(shoot, shooter)) {
            state.SkipWithError("the shooter was not registered");
            break;
        }
        if (readAgain)
            OpenRegistrationList(list, shoot, QStringLiteral("ShooterName"));
        else
            AddToRegistrationList(list, shoot, shooter, QStringLiteral("ShooterName"));
    }
    if (list.recordCount() != int(state.range(0) + state.iterations()))
        state.SkipWithError("the list does not hold every shooter registered");
}

void BM_RegisterAndReadListAgain(benchmark::State& state)
{
    registerAndList(state, true);
}

void BM_RegisterAndFollowList(benchmark::State& state)
{
    registerAndList(state, false);
}

} // namespace

BENCHMARK(BM_RegisterAndReadListAgain)->Unit(benchmark::kMillisecond)->Iterations(Registrations)
    ->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_RegisterAndFollowList)->Unit(benchmark::kMillisecond)->Iterations(Registrations)
    ->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_AddShooterInWindow)->Unit(benchmark::kMillisecond)->Iterations(Registrations)
    ->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_RegisterShooterAlone)->Unit(benchmark::kMillisecond)->Iterations(Registrations)
    ->Arg(300)->Arg(3000)->Arg(MostRegistered);

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    setUp();
    runBenchmarks(argc, argv);
    g_msgs.reset();
    g_folder.reset();
    return 0;
}
