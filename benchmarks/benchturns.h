#pragma once
// Two sides of one measurement timed in turns in one run: the clocks, the
// pair of times and its ratios, the median and the slowest of a list.
#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>

namespace vl::bench {

// Wall and processor time since the clock was started, in milliseconds.
class Clock {
public:
    Clock() { start(); }
    void start()
    {
        m_wall.start();
        m_cpu = cpuNow();
    }
    double wallMs() const { return double(m_wall.nsecsElapsed()) / 1e6; }
    double cpuMs() const { return cpuNow() - m_cpu; }
    static double cpuNow()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }

private:
    QElapsedTimer m_wall;
    double m_cpu = 0;
};

// The times of the program's side and the bare side of one run, taken in
// turns, and their ratios as counters.
struct Pair {
    double programWall = 0, programCpu = 0, bareWall = 0, bareCpu = 0;
    void report(benchmark::State& state) const
    {
        const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["program_ms"] = programWall / n;
        state.counters["bare_ms"] = bareWall / n;
        state.counters["program_cpu_ms"] = programCpu / n;
        state.counters["bare_cpu_ms"] = bareCpu / n;
        state.counters["ratio"] = bareWall > 0 ? programWall / bareWall : 0;
        state.counters["cpu_ratio"] = bareCpu > 0 ? programCpu / bareCpu : 0;
    }
};

// Runs the program's side and the bare side once in each iteration, the
// one first in one iteration and the other first in the next, so that
// neither always meets a warm or a cold cache; then reports the pair.
template <class Program, class Bare>
void runInTurns(benchmark::State& state, Pair& pair, Program program, Bare bare)
{
    int i = 0;
    for (auto _ : state) {
        if (i++ % 2) {
            bare();
            program();
        } else {
            program();
            bare();
        }
    }
    pair.report(state);
}

// The median and the largest of a list of times.
inline double medianOf(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}
inline double maxOf(const QList<double>& v)
{
    return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end());
}

} // namespace vl::bench
