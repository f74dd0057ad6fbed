// Drawing a full scene of about 800 objects frame after frame, in its two
// halves (the core's draw list, cairo's software drawing of it), and the start
// of the program up to its first picture.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "app/desktop/renderer.h"
#include "app/game.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The keys become the component's fields in the scene file, so they must be the ones the scene
// loader reads. The floor, at order -10, has to stay below the tiles at 0 and the tables at 2.
json sprite(const std::string& image, float w, float h, int order) {
  return {{"type", "Sprite"}, {"image", image}, {"size", {w, h}}, {"order", order}};
}

// Integer arithmetic in the argument is done before the conversion, which the grids below rely on:
// for i = 47, f(i / 15) is row 3, not 3.13, and f(i % 15) is column 2.
float f(int i) { return static_cast<float>(i); }

json uiRect(float x, float y, float w, float h) { return {{"type", "UIRect"}, {"x", x}, {"y", y}, {"w", w}, {"h", h}}; }

// A busy level: floor, a 20 x 15 grid, tables with their dirt, walking
// goblins, route markers and obstacles, under a UI of panels, buttons and texts.
json busyScene() {
  // The loops below add 760 objects to the floor plan and 37 to the UI, children included: 797 in
  // all. Changing a loop bound changes the load, so times from before and after no longer compare.
  json objs = json::array();
  objs.push_back({{"name", "Floor"}, {"components", {sprite("art/floor/floor_taberna.svg", 23.2f, 13, -10)}}});
  // The tiles are 0.72 wide on a pitch of 0.8, which leaves a gap of 0.08. The parity of c + r
  // alternates dark and light like a chessboard, so both SVGs are used about equally.
  for (int c = 0; c < 20; ++c)
    for (int r = 0; r < 15; ++r)
      objs.push_back({{"name", "gp_" + std::to_string(c) + "_" + std::to_string(r)},
                      {"position", {-10.5f + f(c) * 0.8f, -5.6f + f(r) * 0.8f}},
                      {"components", {sprite((c + r) % 2 ? "art/grid/tile_taberna_dark.svg" : "art/grid/tile_taberna_light.svg",
                                             0.72f, 0.72f, 0)}}});
  // Eight rows of fifteen tables. When i is a multiple of 3 the table is medium, which gives 40
  // medium and 80 small.
  for (int i = 0; i < 120; ++i) {
    const float x = -10 + f(i % 15) * 1.4f, y = -5 + f(i / 15) * 1.3f;
    const bool small = i % 3 != 0;
    objs.push_back({{"name", "Mesa" + std::to_string(i)},
                    {"position", {x, y}},
                    {"components", {sprite(small ? "art/tables/table_small.svg" : "art/tables/table_medium.svg",
                                           small ? 1.2f : 1.5f, small ? 1.2f : 1.5f, 2)}}});
    // The dirt repeats its table's position and size, one order higher, so that it lies exactly
    // over the table.
    objs.push_back({{"name", "Sucia" + std::to_string(i)},
                    {"position", {x, y}},
                    {"components", {sprite(small ? "art/tables/dirty_small.svg" : "art/tables/dirty_medium.svg",
                                           small ? 1.2f : 1.5f, small ? 1.2f : 1.5f, 3)}}});
  }
  const char* goblins[] = {"hink", "grold", "hagob", "shagal", "imox"};
  // Only three states are listed because the loop picks the fourth itself: i % 4 == 3 never
  // reaches this array, so the index stays within 0 to 2.
  const char* walks[] = {"Idle", "WalkUp", "WalkDown"};
  // Five goblins and four states have no common factor, so the 40 objects hold each of the 20
  // pairings twice. The fourth state's name depends on the goblin: i = 11 is grold and gets WalkX,
  // i = 3 is shagal and gets WalkLeft.
  for (int i = 0; i < 40; ++i)
    objs.push_back({{"name", std::string(goblins[i % 5]) + std::to_string(i)},
                    {"position", {-9.5f + f(i % 10) * 2.1f, -4.5f + f(i / 10) * 2.6f}},
                    {"components",
                     {sprite("", 1.3f, 1.3f, 5),
                      {{"type", "AnimationPlayer"},
                       {"anim", "anim/" + std::string(goblins[i % 5]) + ".json"},
                       {"state", i % 4 == 3 ? (i % 5 < 2 ? "WalkX" : "WalkLeft") : walks[i % 4]}}}}});
  const char* markers[] = {"blue", "red", "green", "pink", "lblue"};
  // Six rows of 25. As 25 is a multiple of the five colours, each column keeps one colour.
  for (int i = 0; i < 150; ++i)
    objs.push_back({{"name", "Marker" + std::to_string(i)},
                    {"position", {-10.8f + f(i % 25) * 0.9f, -5.8f + f(i / 25) * 2.1f}},
                    {"components", {sprite("art/routes/marker_" + std::string(markers[i % 5]) + ".svg", 0.45f, 0.45f, 4)}}});
  for (int i = 0; i < 20; ++i)
    objs.push_back({{"name", "Obstaculo" + std::to_string(i)},
                    {"position", {-9 + f(i % 10) * 2.0f, i < 10 ? 3.3f : -3.3f}},
                    {"components", {sprite("art/routes/obstacle.svg", 1, 1, 2)}}});
  // These are plain shapes with no image file, five rectangles and four circles, so the scene also
  // has sprites that need no SVG.
  for (int i = 0; i < 9; ++i)
    objs.push_back({{"name", "Sombra" + std::to_string(i)},
                    {"position", {-8 + f(i) * 2.0f, 5.5f}},
                    {"components",
                     {{{"type", "Sprite"}, {"shape", i % 2 ? "circle" : "rect"}, {"color", "#00000060"}, {"size", {1.5f, 0.4f}}, {"order", 1}}}}});

  // UI: a clock, a side panel of ten texts, ten buttons with labels, helmets.
  objs.push_back({{"name", "Relojito"},
                  {"components", {uiRect(560, 10, 160, 60), {{"type", "Image"}, {"image", "art/ui/panel.svg"}}}},
                  {"children",
                   {{{"name", "Reloj"}, {"components", {uiRect(6, 6, 48, 48), {{"type", "Image"}, {"image", "art/ui/clock.svg"}}}}},
                    {{"name", "Tiempo"},
                     {"components", {uiRect(50, 0, 110, 60), {{"type", "Text"}, {"text", " 60"}, {"color", "#ffffff"}, {"size", 36}}}}}}}});
  // Filled before the panel is added, because the panel's JSON takes a copy of it: lines pushed
  // later would be missing. The last line ends at 12 + 9 * 34 + 30 = 348, inside the panel's
  // height of 370.
  json lines = json::array();
  for (int i = 0; i < 10; ++i)
    lines.push_back({{"name", "Linea" + std::to_string(i)},
                     {"components",
                      {uiRect(12, 12 + f(i) * 34, 216, 30),
                       {{"type", "Text"}, {"text", "Mesa " + std::to_string(i + 1) + ": no limpió"}, {"color", "#2b1d14"}, {"size", 20}, {"align", "left"}}}}});
  objs.push_back({{"name", "Panel"},
                  {"components", {uiRect(1030, 90, 240, 370), {{"type", "Image"}, {"image", "art/ui/panel.svg"}}}},
                  {"children", lines}});
  // Two rows of five, the lower one ending at 658 + 52 = 710. Button 3 is the only one that is not
  // pressable, so both kinds are in the picture.
  for (int i = 0; i < 10; ++i)
    objs.push_back({{"name", "Boton" + std::to_string(i)},
                    {"components",
                     {uiRect(20 + f(i % 5) * 200, 600 + f(i / 5) * 58, 180, 52),
                      {{"type", "Image"}, {"image", "art/ui/button.svg"}},
                      {{"type", "Button"}, {"pressable", i != 3}}}},
                    {"children",
                     {{{"name", "Texto"},
                       {"components", {uiRect(0, 0, 180, 52), {{"type", "Text"}, {"text", "Botón " + std::to_string(i + 1)}, {"color", "#ffffff"}, {"size", 24}}}}}}}});
  for (int i = 0; i < 3; ++i)
    objs.push_back({{"name", "Casco" + std::to_string(i)},
                    {"components", {uiRect(1060 + f(i) * 64, 10, 56, 56), {{"type", "Image"}, {"image", i < 2 ? "art/ui/helmet.svg" : "art/ui/helmet_empty.svg"}}}}});
  // A half height of 6.5 shows 13 units, the floor's height. At 16:9 that is about 23.1 units
  // across, just within the floor's 23.2.
  return {{"camera", {{"center", {0, 0}}, {"halfHeight", 6.5}}}, {"objects", objs}};
}

// The generated scene, written once into a folder of its own.
const std::string& scenesDir() {
  // The initialiser of a local static runs once per process, so later calls only return the path,
  // while a new run writes the file afresh and picks up changes to busyScene.
  static const std::string dir = [] {
    const fs::path d = fs::temp_directory_path() / "gf_draw_bench_scenes";
    fs::create_directories(d);
    // The unnamed stream is closed at the end of this statement, so the file is complete before a
    // world loads it. Its name without .json is the scene name the benchmarks ask for.
    std::ofstream(d / "bench_busy.json") << busyScene().dump(1);
    return d.string();
  }();
  return dir;
}

std::size_t countObjects(const gf::World& w) { return w.objects().size(); }

// The busy scene, one frame in.
struct BusyWorld {
  // The order of the members matters: the store is built from mem and log, and the world from log
  // and store. Destruction runs in reverse, so the world goes first.
  gf::Log log;
  gf::MemoryStoreBackend mem;
  gf::Store store{mem, log};
  std::unique_ptr<gf::World> world;
  BusyWorld() {
    gf::WorldConfig cfg;
    cfg.scenesDirs = {scenesDir()};
    cfg.assetsDir = GF_SOURCE_DIR "/assets";
    world = std::make_unique<gf::World>(cfg, log, store);
    world->loadSceneNow("bench_busy");
    world->frame(1 / 60.f);
  }
};

// The core's half of a picture: the draw list, texts broken into lines.
void BM_BuildDrawList(benchmark::State& state) {
  BusyWorld b;
  gf::World& world = *b.world;
  std::size_t items = 0;
  for (auto _ : state) {
    // The world's frame is kept out of the time, leaving only the building of the list.
    state.PauseTiming();
    world.frame(1 / 60.f);  // the goblins walk on: their frames change
    state.ResumeTiming();
    items = world.drawList().items.size();
  }
  state.counters["objects"] = static_cast<double>(countObjects(world));
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// The front end's half: cairo draws a built list, every SVG already in the cache.
void BM_RenderDrawList(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  BusyWorld b;
  gf::World& world = *b.world;
  gf::desktop::Renderer renderer(world.config().assetsDir);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  const auto say = [&](const std::string& line) { world.logOnce(line); };
  renderer.draw(world.drawList(), s, say);  // every picture drawn once at its size, as after the first frame
  for (auto _ : state) {
    state.PauseTiming();
    world.frame(1 / 60.f);
    // Fetched after the frame and before the clock resumes, so that building the list is not
    // counted as drawing.
    const gf::DrawList& list = world.drawList();
    state.ResumeTiming();
    renderer.draw(list, s, say);
  }
  cairo_surface_destroy(s);
  state.counters["objects"] = static_cast<double>(countObjects(world));
  state.counters["cachedMiB"] = static_cast<double>(renderer.images().bytes()) / (1 << 20);
}
BENCHMARK(BM_RenderDrawList)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

// From nothing to the first picture: the game (store, world, scene) is built,
// and the first frame is drawn with every SVG still to be rendered.
void BM_StartupToFirstFrame(benchmark::State& state, std::string scene, bool generated) {
  const fs::path saves = fs::temp_directory_path() / "gf_draw_bench_saves";
  std::size_t objects = 0;
  for (auto _ : state) {
    gf::GameOptions opts;
    opts.scene = scene;
    if (generated) opts.scenesDir = scenesDir();
    // Declared outside the try block so that the game outlives it; only the construction is
    // guarded.
    std::unique_ptr<gf::Game> g;
    try {
      g = std::make_unique<gf::Game>(opts, gf::progressFileIn(saves.string()));
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());  // a scene not made yet
      // SkipWithError does not leave the loop by itself. After the break the counter reports 0
      // objects and the saves folder is still removed.
      break;
    }
    gf::Game& game = *g;
    game.world->frame(1 / 60.f);
    // Made anew in each pass, since a renderer kept from the last one would already hold its
    // pictures. Being declared after the game, it is also destroyed before it.
    gf::desktop::Renderer renderer(game.world->config().assetsDir);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1280, 720);
    renderer.draw(*game.world, s);
    // Makes the pixels count as used, so that the drawing cannot be dropped as having no effect.
    benchmark::DoNotOptimize(cairo_image_surface_get_data(s));
    cairo_surface_destroy(s);
    objects = countObjects(*game.world);
  }
  state.counters["objects"] = static_cast<double>(objects);
  fs::remove_all(saves);
}
// The flag chooses where the scene comes from: true points the game at the generated folder, false
// leaves the scenes folder at its default.
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, busy_800, std::string("bench_busy"), true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StartupToFirstFrame, Taberna_LVL1, std::string("Taberna_LVL1"), false)
    ->Unit(benchmark::kMillisecond);

}  // namespace
