#pragma once
// Frames as a child meets them: the CPU time of each frame (this thread's,
// so other processes' load does not count), reported as the benchmark's
// time (the mean frame, with manual time) and as counters: the median, the
// 90th percentile and the slowest frame, in ms.

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <vector>

namespace bench_frames {

inline double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct FrameTimes {
  std::vector<double> all;   // every frame of every iteration
  std::vector<double> these; // this iteration's

  // The CPU time of fn (one frame), kept.
  template <class Fn>
  void time(Fn&& fn) {
    const double t0 = threadCpuMs();
    fn();
    these.push_back(threadCpuMs() - t0);
  }
  // Ends an iteration: its mean frame is the iteration's time.
  void endIteration(benchmark::State& state) {
    double sum = 0;
    for (double t : these) sum += t;
    state.SetIterationTime(these.empty() ? 0 : sum / 1000.0 / double(these.size()));
    all.insert(all.end(), these.begin(), these.end());
    these.clear();
  }
  void report(benchmark::State& state) {
    if (all.empty()) return;
    std::vector<double> s = all;
    std::sort(s.begin(), s.end());
    state.counters["median_ms"] = s[s.size() / 2];
    state.counters["p90_ms"] = s[s.size() * 9 / 10];
    state.counters["max_ms"] = s.back();
    state.counters["frames"] = double(s.size()) / double(state.iterations());
  }
};

}  // namespace bench_frames
