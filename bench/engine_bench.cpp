// A whole frame of a level-sized scene: engine and behaviours together.
#include <benchmark/benchmark.h>

#include "platform/behaviour.h"
#include "platform/world.h"

namespace {

// Declaration order matters: the store is built from mem and log, the world from log and store,
// and they are destroyed in reverse.
struct Bench {
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store{mem, log};
  gf::World world{gf::WorldConfig{}, log, store};
};

// A level-sized scene: 100 grid points with six indicators each, tables,
// markers and UI: about 800 objects, with behaviours and contacts.
class Spinner : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Spinner>&) {}
  // Runs one tag search per spinner per frame, so the thirty walkers below make thirty searches
  // over the same 60 markers. The small shift keeps their box colliders moving.
  void onUpdate() override {
    const auto markers = findAllWithTag("BlueShade");
    if (!markers.empty()) self().setPosition(self().position() + gf::Vec3{0.001f, 0, 0});
  }
};
GF_REGISTER(Spinner, "BenchSpinner");

void BM_FullFrame(benchmark::State& state) {
  Bench b;
  for (int c = 0; c < 10; ++c)
    for (int r = 0; r < 10; ++r) {
      auto& p = b.world.createObject("gp_" + std::to_string(c) + "_" + std::to_string(r));
      p.setPosition({static_cast<float>(c), static_cast<float>(r), 0});
      p.setTag((c + r) % 2 ? "pgB" : "pgW");
      b.world.add<gf::SphereCollider>(p).radius = 0.2f;
      b.world.add<gf::Sprite>(p);
      for (int k = 0; k < 6; ++k) {
        auto& ind = b.world.createObject("ind", &p);
        b.world.add<gf::Sprite>(ind);
        // Only the first of the six stays active: 100 active indicators and 500 inactive ones.
        ind.setActive(k == 0);
      }
    }
  for (int i = 0; i < 60; ++i) {
    auto& m = b.world.createObject("marker");
    m.setTag("BlueShade");
    m.setPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
    b.world.add<gf::Sprite>(m);
  }
  for (int i = 0; i < 30; ++i) {
    auto& g = b.world.createObject("walker");
    // Halfway between two grid columns: the first walker's box spans x from -0.25 to 1.25 and so
    // overlaps the points at 0 and 1. Neighbouring walkers, 1 apart, overlap too, as their halves
    // add up to 1.5.
    g.setPosition({static_cast<float>(i % 10) + 0.5f, static_cast<float>(i / 10), 0});
    b.world.add<gf::BoxCollider>(g).half = {0.75f, 0.75f, 0};
    b.world.add<Spinner>(g);
  }
  for (int i = 0; i < 10; ++i) {
    auto& u = b.world.createObject("ui");
    b.world.add<gf::UIRect>(u);
    b.world.add<gf::Text>(u).text = "60";
  }
  // Created above: 100 points, 600 indicators, 60 markers, 30 walkers and 10 texts, 800 in all.
  state.counters["objects"] = static_cast<double>(b.world.objects().size());
  for (auto _ : state) b.world.frame(1.0f / 60.0f);
}
BENCHMARK(BM_FullFrame);

}  // namespace
