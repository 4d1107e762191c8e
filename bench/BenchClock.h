#pragma once

// Clocks and memory figures shared by the benchmark programs.
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace sifterly::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// Processor time of this process: other work on a shared machine inflates
// wall time, not this, so ratios against a baseline compare like with like.
inline double cpuNow() {
  timespec ts{};
  ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

template <typename F>
inline double cpuSeconds(F f) {
  double t = cpuNow();
  f();
  return cpuNow() - t;
}

// The peak resident memory of this process.
inline long peakRssMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6) / 1024;
  return -1;
}

}  // namespace sifterly::bench
