// Start-up up to the main window with "/SKIPSPLASH" on an up-to-date
// database, whole and in its three stretches: opening the file, the upgrade
// chain with the version check, and loading and showing the main window.
#include "benchmain.h"
#include "db/opendatabase.h"
#include "db/upgradechain.h"
#include "db/versionstamp.h"
#include "platform/appenv.h"
#include "platform/connection.h"
#include "platform/ui/forms.h"
#include "shell/ui/mainwindow.h"
#include "shell/ui/startup.h"
#include "uitestsupport.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace vl;
using namespace vl::bench;

namespace {

// A program folder whose database has been started on once (so it is up to date).
struct Folder {
    test::ProgramFolder folder{test::ProgramFolder::OpenDatabase};
    Folder() { db::close(); }
};

void flush()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_StartToMainWindow(benchmark::State& state)
{
    Folder f;
    const QStringList args{QStringLiteral("vorlane"), QStringLiteral("/SKIPSPLASH")};
    for (auto _ : state) {
        StartResult r = StartProgram(f.folder.path(), args);
        if (r.outcome != StartOutcome::Running) {
            state.SkipWithError("start-up refused");
            break;
        }
        state.PauseTiming();
        r.main->close();
        flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartToMainWindow)->Unit(benchmark::kMillisecond);

void BM_OpenDatabaseFile(benchmark::State& state)
{
    Folder f;
    for (auto _ : state) {
        if (!db::open(appenv::databasePath())) {
            state.SkipWithError("open failed");
            break;
        }
        state.PauseTiming();
        db::close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenDatabaseFile)->Unit(benchmark::kMicrosecond);

void BM_UpgradeChainAndVersionCheck(benchmark::State& state)
{
    Folder f;
    db::open(appenv::databasePath());
    for (auto _ : state) {
        DoDatabaseUpdates();
        benchmark::DoNotOptimize(GetDbVersion() == GetAppVersion());
    }
    db::close();
}
BENCHMARK(BM_UpgradeChainAndVersionCheck)->Unit(benchmark::kMicrosecond);

void BM_LoadAndShowMainWindow(benchmark::State& state)
{
    Folder f;
    appenv::setCommandLine(QStringLiteral("/SKIPSPLASH"));
    for (auto _ : state) {
        auto* m = new frmMain;
        m->show();
        state.PauseTiming();
        delete m;
        flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadAndShowMainWindow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    runBenchmarks(argc, argv);
    return 0;
}
