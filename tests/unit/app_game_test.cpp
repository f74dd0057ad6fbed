#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/game.h"
#include "menus/BGSoundScript.h"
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

// The world steps 60 times a second of real time whatever the frames are:
// a display at another rate, a frame a little early or late, a stall.
TEST(AppGame, TheWorldStepsSixtyTimesASecondAtAnyFrameRate) {
  struct Case {
    const char* what;
    std::vector<float> frames;  // real seconds, repeated until `seconds` have passed
    float seconds;
    std::int64_t steps;
  };
  const float jitter[] = {0.0163f, 0.0171f};
  for (const Case& c : {Case{"60 Hz", {1.0f / 60}, 2, 120}, Case{"30 Hz", {1.0f / 30}, 2, 120},
                        Case{"144 Hz", {1.0f / 144}, 2, 120}, Case{"a 60 Hz display's jitter", {jitter[0], jitter[1]}, 2, 120},
                        Case{"stalls of a second are held to a tenth", {1.0f}, 3, 18}, Case{"paused", {0}, 1, 0}}) {
    SCOPED_TRACE(c.what);
    gf::GameOptions opts;
    opts.scene = "Presentacion";
    gf::Game game(opts, std::make_unique<gf::MemoryStoreBackend>());
    const std::int64_t start = game.world->frameCount();
    std::vector<std::int64_t> perFrame;
    double t = 0;
    for (std::size_t i = 0; (c.frames[0] > 0 ? t + 1e-4 < c.seconds : i < 60); ++i) {
      const float dt = c.frames[i % c.frames.size()];
      const std::int64_t before = game.world->frameCount();
      ASSERT_TRUE(game.tick(dt));
      perFrame.push_back(game.world->frameCount() - before);
      t += dt;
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
