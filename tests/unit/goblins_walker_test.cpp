#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "game/goblins.h"
#include "platform/registry.h"

namespace gftest {
namespace {

// Each goblin of the fixture walks one way from its second frame on: Hink
// left, Grold down, Hagob up, Shagal right, Imox up. Whatever the frame rate,
// each plays the state of its way, covers its speed in a second and lands
// exactly on a marker, never past it.
class WalkerFrameRates : public ::testing::TestWithParam<int> {};

TEST_P(WalkerFrameRates, EveryGoblinTurnsAndWalksAtItsSpeed) {
  gf::Registry::instance().resetStatics();
  TestWorld t("goblins_first_step");
  const float dt = 1.0f / static_cast<float>(GetParam());
  auto run = [&](float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) t.w().frame(dt);
  };
  run(0.5f);
  struct Way {
    game::Goblin goblin;
    const char* state;
    gf::Vec3 from, towards;
  };
  for (const Way& w : {Way{game::Goblin::Hink, "WalkX", {3, 0, 0}, {-1, 0, 0}},
                       Way{game::Goblin::Grold, "WalkDown", {0, 2, 0}, {0, -1, 0}},
                       Way{game::Goblin::Hagob, "WalkUp", {0, -2, 0}, {0, 1, 0}},
                       Way{game::Goblin::Shagal, "WalkRight", {-3, 0, 0}, {1, 0, 0}}}) {
    const game::GoblinRow& row = game::goblin(w.goblin);
    SCOPED_TRACE(std::string(row.name));
    gf::GameObject& g = t.obj(std::string(row.name));
    EXPECT_EQ(g.get<gf::AnimationPlayer>()->state, w.state);
    const gf::Vec3 expected = w.from + w.towards * (row.speed * 0.5f);
    EXPECT_NEAR(g.position().x, expected.x, 1e-3);
    EXPECT_NEAR(g.position().y, expected.y, 1e-3);
  }
  // Imox consumed the marker under him in his first frame, stood still in
  // it, and now stands exactly on the next one, 3 steps up: no overshoot.
  run(1.0f);
  gf::GameObject& imox = t.obj("Imox");
  EXPECT_EQ(imox.get<gf::AnimationPlayer>()->state, "WalkUp");
  EXPECT_EQ(imox.position(), (gf::Vec3{5, 8, 0}));
  EXPECT_EQ(t.obj("ImoxNext").tag(), "pg0");
}

INSTANTIATE_TEST_SUITE_P(Fps, WalkerFrameRates, ::testing::Values(30, 60, 144),
                         [](const auto& p) { return std::to_string(p.param) + "fps"; });

}  // namespace
}  // namespace gftest
