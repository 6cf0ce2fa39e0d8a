#pragma once

// A yardstick for the figures whose goal is a time: a fixed piece of plain processor work with nothing of
// the game in it (4 194 304 steps of a xorshift generator, summed in doubles), timed in the same run as
// the figures it stands beside, 5 repetitions. A machine that takes twice as long for it, slower or
// busier, should be expected to take about twice as long for them; `load` is the load average over the
// last minute as the yardstick ran. A program that includes this header runs it first.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "MachineState.h"

inline void BM_Calibration(benchmark::State& state) {
    for (auto _ : state) {
        std::uint64_t x = 88172645463325252ull;
        double sum = 0;
        for (int i = 0; i < (1 << 22); ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            sum += static_cast<double>(x >> 40);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["load"] = loadAverage();
}
BENCHMARK(BM_Calibration)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
