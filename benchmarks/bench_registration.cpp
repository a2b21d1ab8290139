// One registration in a shoot of 10 aggs that already has 300, 3,000 or
// 10,000 shooters registered, with a roster that grows with them (a tenth
// more shooters on file than registered), as the user makes it in the
// registration window: Add Shooter clicked, the shooter's last, first and
// middle name typed into the picker's filter boxes, Down pressed until his
// row is current, Enter; then the real "Confirm Add Shooter" box, shown and
// answered by Enter on its Yes, and the window painted again with the list
// and the agg details, and where the box stood. Each iteration is one
// registration of another shooter into the same shoot. "confirm_ms" is the
// median time from the Enter on the box to the window painted, and
// "confirm_max_ms" the slowest; "confirm_cpu_ms" and "confirm_cpu_max_ms"
// the processor time of the same (the rest is waiting: the disk's sync at
// the commit, other programs on the core); "pick_ms" is the part up to the picker's
// close; "list_paints" says how often the list was painted per
// registration (below 1 the figure leaves out the paint). Target: from the
// confirmation within 16 ms with 3,000 registered, and about the same from
// 300 to 10,000.
//
// The window opened on the shoot, painted, and in turn in the same run the
// same rows in the plain case-insensitive order read through the SQLite C
// API into a plainly painted table as large as the window's list ("ratio",
// "cpu_ratio"); and the list's query alone against the plain order read
// through the C API. Target: the window within 1.3 times the bare table.
//
// Without a window, at the same sizes: BM_RegisterShooterAlone is the
// registration's own transaction; BM_RegisterAndReadListAgain and
// BM_RegisterAndFollowList add the list after it, read whole again or only
// the shooter's rows put in.
#include "benchmain.h"
#include "benchregistration.h"
#include "benchroster.h"
#include "benchwindows.h"
#include "platform/apperror.h"
#include "platform/connection.h"
#include "platform/messages.h"
#include "platform/recordset.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/forms.h"
#include "platform/ui/qtmessages.h"
#include "registration/registrationdata.h"
#include "registration/ui/registrationwindow.h"
#include "uitestsupport.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

using namespace vl;
using namespace vl::bench;

namespace {
constexpr int MostRegistered = 10000;
constexpr int Registrations = 20; // per size and benchmark

std::unique_ptr<test::ProgramFolder> g_folder;
std::unique_ptr<test::MessageScope> g_msgs;
int g_nextFree = 0; // the next shooter registered in no shoot

// A new shoot with the shooters registered and room for the registrations.
QString newShoot(int registered)
{
    g_nextFree = registered;
    return vl::bench::newShoot(registered, 2 * Registrations);
}

// The times of one registration in the window, in milliseconds.
struct Registration {
    double picked = -1;       // from the click on Add Shooter to the picker closed
    double confirmed = -1;    // from the Enter on the confirmation to the window painted
    double confirmedCpu = -1; // the processor time of it
};

// Where the window system has the window painted again once a box over it
// has gone: the off-screen platform has no such, so the part of the window
// the box covered is marked for painting as the box hides.
class RepaintUnder : public QObject {
public:
    explicit RepaintUnder(QWidget* window) : m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Hide && QGuiApplication::platformName() == QLatin1String("offscreen")) {
            const auto* box = static_cast<QWidget*>(watched);
            m_window->update(QRect(m_window->mapFromGlobal(box->frameGeometry().topLeft()), box->frameSize()));
        }
        return false;
    }

private:
    QWidget* m_window;
};

// Add Shooter clicked, the shooter found in the picker and taken, the real
// confirmation box answered by Enter; timed to the window painted.
Registration registerInWindow(frmRegistration* w, int shooter)
{
    Registration times;
    Clock clock;
    RepaintUnder under(w);
    whenModalShown([&](QWidget* picker) {
        settle(picker);
        QLineEdit* box = findInPicker(picker, shooter);
        whenModalShown([&](QWidget* confirmation) {
            if (!qobject_cast<QMessageBox*>(confirmation))
                qFatal("no confirmation was asked");
            settle(confirmation);
            confirmation->installEventFilter(&under);
            clock.start();
            QTest::keyClick(confirmation, Qt::Key_Return);
        });
        QTest::keyClick(box, Qt::Key_Return);
        times.picked = clock.wallMs();
    });
    clock.start();
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAdd")), Qt::LeftButton);
    settle(w);
    times.confirmed = clock.wallMs();
    times.confirmedCpu = clock.cpuMs();
    return times;
}

void BM_AddShooterInWindow(benchmark::State& state)
{
    const int registered = int(state.range(0));
    const QString shoot = newShoot(registered);
    const auto previous = installMessageService(std::make_shared<QtMessageService>());
    frmRegistration::ShowForm(shoot);
    frmRegistration* w = frmRegistration::instance();
    settle(w);
    const int listed = w->registrationGrid()->rowCount();
    if (listed != registered)
        state.SkipWithError("the list does not show the shooters registered");
    // One registration beforehand, untimed: what only the first one in the
    // program's life does (fonts, the picker's first opening) stays out.
    registerInWindow(w, g_nextFree++);
    settle(w);
    PaintCounter painted(w->registrationGrid()->view(0)->viewport());
    QList<double> picking, confirming, confirmingCpu;
    for (auto _ : state) {
        const int shooter = g_nextFree++;
        const Registration times = registerInWindow(w, shooter);
        picking << times.picked;
        confirming << times.confirmed;
        confirmingCpu << times.confirmedCpu;
        if (times.picked < 0 || w->shooterKey() != rosterKey(shooter)) {
            state.SkipWithError("the shooter was not registered");
            break;
        }
    }
    installMessageService(previous);
    state.counters["pick_ms"] = medianOf(picking);
    state.counters["confirm_ms"] = medianOf(confirming);
    state.counters["confirm_max_ms"] = maxOf(confirming);
    state.counters["confirm_cpu_ms"] = medianOf(confirmingCpu);
    state.counters["confirm_cpu_max_ms"] = maxOf(confirmingCpu);
    state.counters["list_paints"] = double(painted.paints) / double(state.iterations());
    if (w->registrationGrid()->rowCount() != listed + 1 + int(state.iterations()))
        state.SkipWithError("the list does not show every shooter registered");
    for (QWidget* f : forms::loaded())
        delete f;
}

// The list's statement in the plain order: the same columns and rows.
QString plainListSql()
{
    QString sql = RegGridQuery(QStringLiteral("ShooterName"));
    return sql.replace(QStringLiteral("COLLATE NAMEORDER"), QStringLiteral("COLLATE NOCASE"));
}

// The window opened on a shoot with the shooters registered, painted, and
// the list's rows in the plain order in a bare table as large as the
// window's list, painted; in turns, each first every other time.
void BM_OpenWindowVsBare(benchmark::State& state)
{
    const int registered = int(state.range(0));
    const QString shoot = newShoot(registered);
    QSize size(600, 300);
    Pair pair;
    const auto program = [&](Pair& into) {
        Clock clock;
        frmRegistration::ShowForm(shoot);
        frmRegistration* w = frmRegistration::instance();
        settle(w);
        into.programWall += clock.wallMs();
        into.programCpu += clock.cpuMs();
        size = w->registrationGrid()->size();
        if (w->registrationGrid()->rowCount() != registered)
            state.SkipWithError("the list does not show the shooters registered");
        for (QWidget* f : forms::loaded())
            delete f;
    };
    const auto bare = [&] {
        Clock clock;
        BareTable table(readBare(plainListSql(), {shoot}));
        table.resize(size);
        table.show();
        settle(&table);
        pair.bareWall += clock.wallMs();
        pair.bareCpu += clock.cpuMs();
        if (table.shownRows() != registered)
            state.SkipWithError("the table does not list the shooters registered");
    };
    Pair warm;
    program(warm);
    runInTurns(state, pair, [&] { program(pair); }, bare);
}

// The list's query read whole into a recordset, and the plain order read
// through the C API, in turns.
void BM_ListQueryVsPlain(benchmark::State& state)
{
    const int registered = int(state.range(0));
    const QString shoot = newShoot(registered);
    const QString sql = RegGridQuery(QStringLiteral("ShooterName"));
    const QString plain = plainListSql();
    Pair pair;
    const auto program = [&] {
        Clock clock;
        Recordset list;
        list.open(sql, {shoot}, CursorType::Static, LockType::ReadOnly);
        pair.programWall += clock.wallMs();
        pair.programCpu += clock.cpuMs();
        if (list.recordCount() != registered)
            state.SkipWithError("the list does not hold the shooters registered");
    };
    const auto bare = [&] {
        Clock clock;
        const int rows = int(readBare(plain, {shoot}).size());
        pair.bareWall += clock.wallMs();
        pair.bareCpu += clock.cpuMs();
        if (rows != registered)
            state.SkipWithError("the plain query does not hold the shooters registered");
    };
    runInTurns(state, pair, program, bare);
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
BENCHMARK(BM_OpenWindowVsBare)->Unit(benchmark::kMillisecond)->Iterations(10)->Arg(300)->Arg(3000)->Arg(MostRegistered);
BENCHMARK(BM_ListQueryVsPlain)->Unit(benchmark::kMillisecond)->Iterations(20)->Arg(300)->Arg(3000)->Arg(MostRegistered);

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
