#include <gtest/gtest.h>

#include <memory>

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

}  // namespace
