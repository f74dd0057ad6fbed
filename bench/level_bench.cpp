// A frame of the heaviest level in play, engine and behaviours, and the load
// of every scene.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "app/game.h"
#include "app/runner.h"
#include "game/levels.h"
#include "step_meter.h"

namespace gfbench {
namespace {

namespace fs = std::filesystem;

// The play phase of the solution lasts about six seconds of frames: the
// benchmark times five of them and checks that the level was still in play
// at the end.
constexpr int kPlayFrames = 300;

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The runner plays bench/level_play.gfs; its last line hands the world over
// (the screenshot hook), and the frames are timed there, one frame of 1/60 s
// each, as the headless runner ticks them.
void BM_LevelPlayFrame(benchmark::State& state) {
  const fs::path saves = fs::temp_directory_path() / "gf_level_bench_saves";
  gf::RunnerOptions opts;
  opts.saveDir = saves.string();
  // The screenshot line only hands the world over; its file goes with the saves.
  opts.scriptText = readFile(fs::path(GF_SOURCE_DIR) / "bench/level_play.gfs") + "screenshot " + (saves / "play.png").string() + "\n";
  std::size_t objects = 0;
  bool inPlay = false;
  auto timeFrames = [&](gf::World& world, const std::string&, int, int) -> std::string {
    StepMeter meter(state);
    for (auto _ : state) {
      meter.start();
      world.frame(1.0f / 60.0f);
      meter.stop();
    }
    meter.report();
    objects = world.objects().size();
    inPlay = world.timeScale() > 0;
    return {};
  };
  std::ostringstream out, err;
  const int status = gf::runHeadless(opts, out, err, timeFrames);
  fs::remove_all(saves);
  if (status != 0) state.SkipWithError(("the play script failed: " + err.str()).c_str());
  else if (!inPlay) state.SkipWithError("the level left its play phase while being timed");
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["fps"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LevelPlayFrame)->Iterations(kPlayFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

// One load of a scene as the game's first: the files read (the scene's and
// the templates it imports), the objects built, and the first frame run, in
// which the behaviours start. Every scene of scenes/ is a case.
void BM_SceneLoad(benchmark::State& state, std::string scene) {
  gf::GameOptions opts;
  opts.startEmpty = true;
  const fs::path saves = fs::temp_directory_path() / "gf_scene_bench_saves";
  std::size_t objects = 0;
  for (auto _ : state) {
    gf::Game game(opts, gf::progressFileIn(saves.string()));
    const auto t0 = std::chrono::steady_clock::now();
    game.world->loadSceneNow(scene);
    game.tick(1.0f / 60.0f);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    objects = game.world->objects().size();
  }
  state.counters["objects"] = static_cast<double>(objects);
  fs::remove_all(saves);
}

// One scene replacing another as the game does it, by a load in the
// background: the request (the file read and checked), the frames that build
// its objects a few hundred at a time, and the one frame in which it replaces
// the old scene (the objects adopted, created and started, the first frame
// run and its draw list made, as a front end draws it). That frame is the
// time; the request and the slowest building frame are counters (means
// over the runs, in milliseconds).
void BM_SceneReplace(benchmark::State& state, std::string from, std::string to) {
  gf::GameOptions opts;
  opts.startEmpty = true;
  const fs::path saves = fs::temp_directory_path() / "gf_replace_bench_saves";
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  double request = 0, building = 0;
  int runs = 0;
  std::size_t objects = 0;
  for (auto _ : state) {
    gf::Game game(opts, gf::progressFileIn(saves.string()));
    game.world->loadSceneNow(from);
    for (int i = 0; i < 10; ++i) game.tick(1.0f / 60.0f);
    game.world->drawList();
    auto t0 = Clock::now();
    game.world->loadSceneAsync(to);
    request += ms(Clock::now() - t0);
    ++runs;
    double slowest = 0;
    for (int guard = 0; game.world->sceneName() != to; ++guard) {
      if (guard > 1000) {
        state.SkipWithError(("'" + to + "' never replaced '" + from + "'").c_str());
        return;
      }
      t0 = Clock::now();
      game.tick(1.0f / 60.0f);
      game.world->drawList();
      const double t = ms(Clock::now() - t0);
      if (game.world->sceneName() == to) state.SetIterationTime(t / 1000.0);
      else slowest = std::max(slowest, t);
    }
    building += slowest;
    objects = game.world->objects().size();
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["request_ms"] = runs ? request / runs : 0;
  state.counters["building_ms"] = runs ? building / runs : 0;
  fs::remove_all(saves);
}

// The scene changes of a player's way through the game: the menu, the
// selector, a level, the next level from its results, a tutorial, and the
// largest floor.
void registerSceneReplaces() {
  const std::pair<const char*, const char*> ways[] = {
      {"Presentacion", "MenuPrincipal"},     {"MenuPrincipal", "Selector_de_Niveles"},
      {"Selector_de_Niveles", "Taberna_LVL1"}, {"Taberna_LVL1", "Taberna_LVL2"},
      {"Selector_de_Niveles", "Castillo_LVL9"}, {"MenuPrincipal", "TutoLvl1"},
      {"Taberna_LVL1", "MenuPrincipal"},
  };
  for (const auto& [from, to] : ways)
    benchmark::RegisterBenchmark(("BM_SceneReplace/" + std::string(from) + "/" + to).c_str(), BM_SceneReplace,
                                 std::string(from), std::string(to))
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Every scene of the game and every level of the catalogue. Registered from
// main, once every file's static set-up has run: the scene index must know
// the data files (the catalogue) to leave them out, and the level files join
// the scene library in another file's set-up.
void registerSceneLoads() {
  gf::SceneLibrary scenes({gf::dataDir() + "/scenes"});
  std::set<std::string> names;
  for (const std::string& name : scenes.names()) names.insert(name);
  for (const auto& level : game::LevelCatalogue::levels()) names.insert(std::string(level.scene));
  for (const std::string& name : names)
    benchmark::RegisterBenchmark(("BM_SceneLoad/" + name).c_str(), BM_SceneLoad, name)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

}  // namespace
}  // namespace gfbench

int main(int argc, char** argv) {
  gfbench::registerSceneLoads();
  gfbench::registerSceneReplaces();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
