// One registration in a shoot of 10 aggs that already has 300, 3,000 or
// 10,000 shooters registered, with a roster that grows with them (a tenth
// more shooters on file than registered), as the user makes it in the
// registration window: Add Shooter, the shooter picker with the shooter's
// last name typed into its filter and Enter pressed, the confirmation
// answered Yes, and the window painted again with the list and the agg
// details. Each iteration is one registration of another shooter into the
// same shoot. Beside the whole, "pick_ms" is the part up to the picker's
// close and "register_ms" the part from the confirmation answered to the
// window painted (the rows written, the list and the details brought up to
// date and painted); "register_max_ms" is the slowest of these, and
// "list_paints" says how often the list was painted per registration (below
// 1 the figure leaves out the paint). Target: from the confirmation within
// 16 ms with 3,000 registered, and about the same from 300 to 10,000.
//
// The window opened on the shoot, painted, beside the same rows in the plain
// case-insensitive order in a bare table, painted; and the list's query
// alone in either order. Target: the window within 1.3 times the bare table.
//
// Without a window, at the same sizes: BM_RegisterShooterAlone is the
// registration's own transaction; BM_RegisterAndReadListAgain and
// BM_RegisterAndFollowList add the list after it, read whole again or only
// the shooter's rows put in.
#include "benchmain.h"
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/messages.h"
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

std::unique_ptr<test::ProgramFolder> g_folder;
std::unique_ptr<test::MessageScope> g_msgs;
int g_round = 0;
int g_nextFree = 0; // the next shooter registered in no shoot

// Answers every question Yes, and notes when it was answered.
class Confirmations : public MessageService {
public:
    bool show(MessageKind kind, const QString&, const QString&) override
    {
        if (kind == MessageKind::Question)
            answeredAt = clock.nsecsElapsed();
        return true;
    }
    void beep() override {}
    QElapsedTimer clock;
    qint64 answeredAt = 0;
};

// A new shoot of 10 aggs with the first `registered` shooters registered.
// The roster is made again for it: a tenth more shooters on file than
// registered, and room for the registrations the benchmark makes.
QString newShoot(int registered)
{
    db::exec(QStringLiteral("DELETE FROM Shoot"));
    db::exec(QStringLiteral("DELETE FROM Shooter"));
    db::exec(QStringLiteral("DELETE FROM ShooterAddress"));
    addRoster(0, registered + registered / 10 + 2 * Registrations);
    g_nextFree = registered;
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

// Add Shooter, the shooter's last name typed into the picker's filter and
// Enter pressed; answers when the picker closed, on the confirmations' clock.
qint64 registerInWindow(frmRegistration* w, Confirmations& confirmations, int shooter)
{
    confirmations.answeredAt = 0;
    qint64 picked = 0;
    whenModalShown([&](QWidget* picker) {
        settle(picker);
        auto* box = picker->findChild<QLineEdit*>(QStringLiteral("txtField0"));
        typeText(box, rosterLastName(shooter));
        QApplication::processEvents();
        QTest::keyClick(box, Qt::Key_Return);
        picked = confirmations.clock.nsecsElapsed();
    });
    w->cmdAdd_Click();
    return picked;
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
    auto confirmations = std::make_shared<Confirmations>();
    const auto previous = installMessageService(confirmations);
    confirmations->clock.start();
    // One registration beforehand, untimed: what only the first one in the
    // program's life does (fonts, the picker's first opening) stays out.
    registerInWindow(w, *confirmations, g_nextFree++);
    settle(w);
    PaintCounter painted(w->registrationGrid()->view(0)->viewport());
    double picking = 0, registering = 0, slowest = 0;
    for (auto _ : state) {
        const int shooter = g_nextFree++;
        confirmations->clock.start();
        const qint64 picked = registerInWindow(w, *confirmations, shooter);
        settle(w);
        const qint64 done = confirmations->clock.nsecsElapsed();
        const qint64 confirmed = confirmations->answeredAt;
        picking += double(picked) / 1e6;
        registering += double(done - confirmed) / 1e6;
        slowest = qMax(slowest, double(done - confirmed) / 1e6);
        if (picked == 0 || confirmed == 0 || w->shooterKey() != rosterKey(shooter)) {
            state.SkipWithError("the shooter was not registered");
            break;
        }
    }
    installMessageService(previous);
    const double n = double(state.iterations());
    state.counters["pick_ms"] = picking / n;
    state.counters["register_ms"] = registering / n;
    state.counters["register_max_ms"] = slowest;
    state.counters["list_paints"] = double(painted.paints) / n;
    if (w->registrationGrid()->rowCount() != listed + 1 + int(state.iterations()))
        state.SkipWithError("the list does not show every shooter registered");
    for (QWidget* f : forms::loaded())
        delete f;
}

// The window opened on a shoot with the shooters registered, painted.
void BM_OpenWindow(benchmark::State& state)
{
    const QString shoot = newShoot(int(state.range(0)));
    for (auto _ : state) {
        frmRegistration::ShowForm(shoot);
        frmRegistration* w = frmRegistration::instance();
        settle(w);
        if (w->registrationGrid()->rowCount() != int(state.range(0)))
            state.SkipWithError("the list does not show the shooters registered");
        for (QWidget* f : forms::loaded())
            delete f;
    }
}

// The list's statement in the plain order: the same columns and rows.
QString plainListSql()
{
    QString sql = RegGridQuery(QStringLiteral("ShooterName"));
    return sql.replace(QStringLiteral("COLLATE NAMEORDER"), QStringLiteral("COLLATE NOCASE"));
}

// The window's list rows in the plain order, in a bare table as large as
// the window's list, painted.
void BM_BareWindowRows(benchmark::State& state)
{
    const QString shoot = newShoot(int(state.range(0)));
    frmRegistration::ShowForm(shoot);
    frmRegistration* w = frmRegistration::instance();
    settle(w);
    const QSize size = w->registrationGrid()->size();
    for (QWidget* f : forms::loaded())
        delete f;
    QString sql = plainListSql();
    sql.replace(QStringLiteral("Agg.gShootKey = ?"), QStringLiteral("Agg.gShootKey = '%1'").arg(shoot));
    const QStringList fields{"ShooterName", "LastName", "NickName", "FirstName", "MiddleName",
                             "Suffix",      "KelvoId",  "SSId"};
    for (auto _ : state)
        if (paintBareRows(sql, fields, size) != int(state.range(0)))
            state.SkipWithError("the table does not list the shooters registered");
}

void readList(benchmark::State& state, const QString& sql)
{
    const QString shoot = newShoot(int(state.range(0)));
    for (auto _ : state) {
        Recordset list;
        list.open(sql, {shoot}, CursorType::Static, LockType::ReadOnly);
        if (list.recordCount() != int(state.range(0)))
            state.SkipWithError("the list does not hold the shooters registered");
    }
}

void BM_ListQuery(benchmark::State& state)
{
    readList(state, RegGridQuery(QStringLiteral("ShooterName")));
}

void BM_PlainListQuery(benchmark::State& state)
{
    readList(state, plainListSql());
}

void BM_RegisterShooterAlone(benchmark::State& state)
{
    const QString shoot = newShoot(int(state.range(0)));
    for (auto _ : state) {
        try {
            if (RegisterShooter(shoot, rosterKey(g_nextFree++)))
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
        const QString shooter = rosterKey(g_nextFree++);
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
BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_BareWindowRows)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_ListQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_PlainListQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0)->Arg(300)->Arg(3000)->Arg(MostRegistered);

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    g_folder = std::make_unique<test::ProgramFolder>();
    g_msgs = std::make_unique<test::MessageScope>();
    runBenchmarks(argc, argv);
    g_msgs.reset();
    g_folder.reset();
    return 0;
}
