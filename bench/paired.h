#pragma once
// A program timed beside the fastest honest way to do the same work, in the
// same process and the same iteration, the two taking turns first so that
// neither always finds the caches warm.  The benchmark's time is the
// program's; the counters carry the floor's time per iteration and the
// program's time over the floor's.  Run with repetitions and the min/max
// statistics, every ratio comes from one run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace bench_paired {

// A run that only checks that every case still runs to its end (ctest's
// `_once` tests set PLORIMETH_BENCH_ONCE): what it prints measures nothing,
// so each case is one repetition of one iteration, however many a timing
// takes.
inline bool checking_once() {
    static const bool once = std::getenv("PLORIMETH_BENCH_ONCE") != nullptr;
    return once;
}
inline benchmark::IterationCount iterations(benchmark::IterationCount timed) { return checking_once() ? 1 : timed; }

// The statistics the paired benchmarks report beside mean and median.
inline benchmark::internal::Benchmark* with_spread(benchmark::internal::Benchmark* b, int repetitions = 5) {
    return b->Repetitions(checking_once() ? 1 : repetitions)
        ->UseManualTime()
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}

// Times `program` and every floor in turn once per iteration.  `prepare`,
// when given, runs untimed before each of them (a fresh session folder, a
// dropped cache).  Each callable returns false when its work failed.
struct Turn {
    std::string name;  // the counter's name
    std::function<bool()> work;
};

template <class Prepare>
void run_paired(benchmark::State& state, const Turn& program, const std::vector<Turn>& floors, Prepare&& prepare) {
    using clock = std::chrono::steady_clock;
    std::vector<double> floor_seconds(floors.size(), 0.0);
    double program_seconds = 0;
    std::size_t round = 0;
    auto timed = [&](const Turn& turn) -> double {
        prepare();
        const auto start = clock::now();
        if (!turn.work()) state.SkipWithError((turn.name + " failed").c_str());
        return std::chrono::duration<double>(clock::now() - start).count();
    };
    for (auto _ : state) {
        double mine = 0;
        // Even rounds run the program first, odd rounds last.
        if (round % 2 == 0) mine = timed(program);
        for (std::size_t i = 0; i < floors.size(); ++i) floor_seconds[i] += timed(floors[i]);
        if (round % 2 == 1) mine = timed(program);
        program_seconds += mine;
        state.SetIterationTime(mine);
        ++round;
    }
    const auto n = static_cast<double>(std::max<std::size_t>(1, round));
    for (std::size_t i = 0; i < floors.size(); ++i) {
        state.counters[floors[i].name + "_ms"] = floor_seconds[i] * 1e3 / n;
        state.counters["x_" + floors[i].name] = floor_seconds[i] > 0 ? program_seconds / floor_seconds[i] : 0;
    }
}

inline void run_paired(benchmark::State& state, const Turn& program, const std::vector<Turn>& floors) {
    run_paired(state, program, floors, [] {});
}

}  // namespace bench_paired
