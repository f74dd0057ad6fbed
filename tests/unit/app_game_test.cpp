#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "app/game.h"
#include "menus/BGSoundScript.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace {

std::size_t named(const gf::World& w, const std::string& name) {
  std::size_t n = 0;
  for (auto* o : w.objects()) n += o->name() == name && !o->destroyed();
  return n;
}

// A benchmark, a test or a web page may make one game after another in one
// process. The splash keeps its music holder in a static; the second game
// must not find the first one's, which pointed into a world now gone.
TEST(AppGame, AGameMadeAfterAnotherStartsFromFreshStatics) {
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    gf::GameOptions opts;
    opts.scene = "Presentacion";
    gf::Game game(opts, std::make_unique<gf::MemoryStoreBackend>());
    for (int f = 0; f < 3; ++f) ASSERT_TRUE(game.tick(1.0f / 60.0f));
    EXPECT_EQ(named(*game.world, "MusicMenu"), 1u);
    EXPECT_TRUE(BGSoundScript::instance);
  }
  EXPECT_FALSE(BGSoundScript::instance);
}

// A game told where its files are (a page's are where the page packed them)
// reads its scenes there and nowhere else.
TEST(AppGame, AGameGivenItsDataFolderReadsItsScenesThere) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "gf-given-data-folder";
  fs::remove_all(dir);
  fs::create_directories(dir / "scenes");
  fs::create_directories(dir / "assets");
  std::ofstream(dir / "scenes" / "only_here.json") << R"({ "objects": [ { "name": "Only" } ] })";
  {
    gf::GameOptions opts;
    opts.dataDir = dir.string();
    opts.scene = "only_here";
    gf::Game game(opts, std::make_unique<gf::MemoryStoreBackend>());
    EXPECT_EQ(game.world->sceneName(), "only_here");
    EXPECT_EQ(game.world->config().assetsDir, (dir / "assets").string());
    EXPECT_THROW(game.restart(std::string("Presentacion")), gf::SceneError) << "the game's own scenes are not read";
  }
  fs::remove_all(dir);
}

// The world steps 60 times a second of real time whatever the frames are:
// a display at another rate, a frame a little early or late, a stall.
TEST(AppGame, TheWorldStepsSixtyTimesASecondAtAnyFrameRate) {
  struct Case {
    const char* what;
    std::vector<float> frames;  // real seconds, taken in turn
    int count;                  // frames ticked
    std::int64_t steps;
  };
  for (const Case& c : {Case{"60 Hz", {1.0f / 60}, 120, 120}, Case{"30 Hz", {1.0f / 30}, 60, 120},
                        Case{"144 Hz", {1.0f / 144}, 288, 120}, Case{"a 60 Hz display's jitter", {0.0163f, 0.0171f}, 120, 120},
                        Case{"stalls of a second are held to a tenth", {1.0f}, 3, 18}, Case{"paused", {0}, 60, 0}}) {
    SCOPED_TRACE(c.what);
    gf::GameOptions opts;
    opts.scene = "Presentacion";
    gf::Game game(opts, std::make_unique<gf::MemoryStoreBackend>());
    const std::int64_t start = game.world->frameCount();
    std::vector<std::int64_t> perFrame;
    for (int i = 0; i < c.count; ++i) {
      const std::int64_t before = game.world->frameCount();
      ASSERT_TRUE(game.tick(c.frames[static_cast<std::size_t>(i) % c.frames.size()]));
      perFrame.push_back(game.world->frameCount() - before);
    }
    EXPECT_EQ(game.world->frameCount() - start, c.steps);
    if (c.frames.size() > 1) {  // each jittered frame is one step, never none and then two
      EXPECT_TRUE(std::all_of(perFrame.begin(), perFrame.end(), [](std::int64_t n) { return n == 1; }));
    }
    if (c.steps) {
      EXPECT_FLOAT_EQ(game.world->dt(), 1.0f / 60 * game.world->timeScale());
    }
  }
}

}  // namespace
