// Our contact step on the shared collider sets; box2d_bench.cpp runs Box2D on
// the same sets. Every collider moving, or a still floor with a tenth moving.
#include <benchmark/benchmark.h>

#include "contact_scene.h"
#include "step_meter.h"

namespace gfbench {
namespace {

void contactStep(benchmark::State& state, float movingShare) {
  ColliderSet set(static_cast<int>(state.range(0)), movingShare);
  ContactScene scene(set);
  scene.warmUp(set);
  StepMeter meter(state);
  // Moving the objects is timed too: their colliders tell the contact
  // system there, as Box2D's MoveProxy is told.
  for (auto _ : state) {
    set.advance();
    meter.start();
    scene.follow(set);
    scene.contacts().step();
    meter.stop();
  }
  meter.report();
  state.counters["overlaps"] = 2.0 * static_cast<double>(scene.contacts().contactCount()) / static_cast<double>(set.size());
}

void BM_ContactStep(benchmark::State& state) { contactStep(state, 1.0f); }
void BM_ContactStepStill(benchmark::State& state) { contactStep(state, 0.1f); }

}  // namespace

void contactSizes(benchmark::internal::Benchmark* b) {
  for (int n : {100, 1000, 10000, 20000, 50000}) b->Arg(n);
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_ContactStep)->Apply(contactSizes);
BENCHMARK(BM_ContactStepStill)->Apply(contactSizes);

}  // namespace gfbench
