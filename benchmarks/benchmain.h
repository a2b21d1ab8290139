#pragma once
// What every benchmark program's main does around its own preparation.
#include <QByteArray>
#include <benchmark/benchmark.h>

namespace vl::bench {

// Windows are drawn off screen unless the caller chose a platform.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks the command line asks for (all by default).
inline void runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

} // namespace vl::bench
