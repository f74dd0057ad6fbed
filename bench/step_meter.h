#pragma once
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "alloc_count.h"

namespace gfbench {

// Times the part of an iteration that is the engine's step, and counts what
// it allocates; the benchmark reports manual time and "allocs/step".
class StepMeter {
 public:
  explicit StepMeter(benchmark::State& state) : state_(state) {}
  void start() {
    allocs_ = allocations();
    t0_ = std::chrono::steady_clock::now();
  }
  void stop() { stop(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0_).count()); }
  // Ends a step whose time the engine measured itself.
  void stop(double seconds) {
    allocated_ += allocations() - allocs_;
    state_.SetIterationTime(seconds);
  }
  void report() {
    state_.counters["allocs/step"] =
        static_cast<double>(allocated_) / static_cast<double>(std::max<benchmark::IterationCount>(1, state_.iterations()));
  }

 private:
  benchmark::State& state_;
  std::uint64_t allocs_ = 0, allocated_ = 0;
  std::chrono::steady_clock::time_point t0_;
};

}  // namespace gfbench

namespace gfbench {
// N = 100, 1 000, 10 000, 20 000, 50 000 colliders, timed by the meter.
void contactSizes(benchmark::internal::Benchmark* b);
}  // namespace gfbench
