// Timing one call at a time, by the wall clock and by the processor, for the benchmarks that
// report a median and a worst case.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

namespace orlvane::bench {

// This thread's processor time in milliseconds.
inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The median, the 99th percentile and the worst of both, as counters. Processor time too: on a machine shared
// with other work the wall clock of one call also counts the time others had the processor.
inline void reportTimes(benchmark::State& state, std::vector<double> ms, std::vector<double> cpu_ms) {
  if (ms.empty() || cpu_ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  std::sort(cpu_ms.begin(), cpu_ms.end());
  const auto p99 = [](const std::vector<double>& sorted) { return sorted[sorted.size() * 99 / 100]; };
  state.counters["cpu_median_ms"] = cpu_ms[cpu_ms.size() / 2];
  state.counters["cpu_p99_ms"] = p99(cpu_ms);
  state.counters["cpu_worst_ms"] = cpu_ms.back();
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = p99(ms);
  state.counters["worst_ms"] = ms.back();
}

}  // namespace orlvane::bench
