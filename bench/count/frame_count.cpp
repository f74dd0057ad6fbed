// Plays bench/level_play.gfs into Feria_LVL9's play phase, as
// BM_LevelPlayFrame does, and runs frames there for tools/bench-report to
// count under callgrind: the instructions of a level frame do not move with
// the machine's other work as its time does.
//   gf_frame_count [--frames K]
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>

#include "alloc_count.h"
#include "app/runner.h"
#include "platform/format.h"
#include "platform/world.h"

namespace gfbench {

// What callgrind counts (--toggle-collect): one frame of BM_LevelPlayFrame.
__attribute__((noinline)) void countedFrame(gf::World& world) { world.frame(1.0f / 60.0f); }

}  // namespace gfbench

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  int frames = 300;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    const auto v = i + 1 < argc ? gf::parseWhole(argv[i + 1]) : std::nullopt;
    if (flag != "--frames" || !v || *v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      std::fprintf(stderr, "usage: gf_frame_count [--frames K]\n");
      return 2;
    }
    frames = static_cast<int>(*v);
    ++i;
  }
  std::ifstream in(fs::path(GF_SOURCE_DIR) / "bench/level_play.gfs", std::ios::binary);
  std::ostringstream script;
  script << in.rdbuf();
  const fs::path saves = fs::temp_directory_path() / ("gf_frame_count_saves_" + std::to_string(::getpid()));
  gf::RunnerOptions opts;
  opts.saveDir = saves.string();
  // The screenshot line only hands the world over; its file goes with the saves.
  opts.scriptText = script.str() + "screenshot " + (saves / "play.png").string() + "\n";
  std::uint64_t allocs = 0;
  bool inPlay = false;
  auto run = [&](gf::World& world, const std::string&, int, int) -> std::string {
    const std::uint64_t before = gfbench::allocations();
    for (int k = 0; k < frames; ++k) gfbench::countedFrame(world);
    allocs = gfbench::allocations() - before;
    inPlay = world.timeScale() > 0;
    return {};
  };
  std::ostringstream out, err;
  const int status = gf::runHeadless(opts, out, err, run);
  fs::remove_all(saves);
  if (status != 0) {
    std::cerr << "gf_frame_count: the play script failed: " << err.str();
    return 1;
  }
  if (!inPlay) {
    std::cerr << "gf_frame_count: the level left its play phase\n";
    return 1;
  }
  std::printf("%d frames, %.2f heap allocations a frame, %llu in all\n", frames,
              frames ? static_cast<double>(allocs) / frames : 0.0, static_cast<unsigned long long>(allocs));
}
