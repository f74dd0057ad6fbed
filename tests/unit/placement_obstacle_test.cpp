/*
 * Starts the placement_obstacle scene under chosen seeds and checks where the obstacle lands.
 * startWithSeed finds the taken point by looking for the one inactive gp_ object and hands its
 * name to the tests. They count those names over many seeds, compare repeated starts, or drop a
 * table on the point.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace gftest {
namespace {

// The grid points an obstacle switched off.
std::vector<std::string> pointsOff(gf::World& w) {
  std::vector<std::string> off;
  for (gf::GameObject* o : w.objects())
    if (o->name().rfind("gp_", 0) == 0 && !o->activeSelf()) off.push_back(o->name());
  return off;
}

// Starts the level with `seed` and returns the one point the obstacle took.
std::string startWithSeed(TestWorld& t, std::uint64_t seed) {
  // The seed is set before the load, so draws made while the scene starts already depend on it.
  t.w().random().reseed(seed);
  t.w().loadSceneNow("placement_obstacle");
  t.frames(1);
  const auto obstacles = t.w().findAllWithTag("Obstaculo");
  EXPECT_EQ(obstacles.size(), 1u);
  const auto off = pointsOff(t.w());
  EXPECT_EQ(off.size(), 1u);
  // A failed EXPECT does not return, so this guards the [0] accesses below; the empty name tells
  // the caller the start went wrong.
  if (obstacles.size() != 1 || off.size() != 1) return "";
  EXPECT_EQ(obstacles[0]->position(), t.obj(off[0]).position()) << "the obstacle stands on the point it switched off";
  return off[0];
}

// Presses the table, moves the pointer straight to `to` and lets go.
void dropOn(TestWorld& t, const std::string& table, gf::Vec3 to) {
  gf::World& w = t.w();
  const gf::Vec3 from = w.screenPositionOf(t.obj(table));
  const gf::Vec3 s = w.camera().worldToScreen(to);
  w.input().pointerDown(from.x, from.y);
  t.frames(1);
  w.input().pointerMove(s.x, s.y);
  t.frames(1);
  w.input().pointerUp(s.x, s.y);
  t.frames(1);
}

TEST(Obstacle, LandsOnEachOfTheSixCandidatesAboutEquallyOften) {
  TestWorld t;
  constexpr int kStarts = 600;
  std::map<std::string, int> landed;
  for (int seed = 1; seed <= kStarts; ++seed) ++landed[startWithSeed(t, static_cast<std::uint64_t>(seed))];
  const std::vector<std::string> candidates = {"gp_0_0", "gp_2_0", "gp_1_1", "gp_3_1", "gp_0_2", "gp_2_2"};
  ASSERT_EQ(landed.size(), candidates.size());
  // 600 starts over 6 points give 100 each, so counts from 70 to 130 pass.
  for (const auto& c : candidates) EXPECT_NEAR(landed[c], kStarts / 6, 30) << c;
}

TEST(Obstacle, TheSameSeedDropsItOnTheSamePoint) {
  TestWorld t;
  for (std::uint64_t seed : {7u, 1234u}) {
    const std::string first = startWithSeed(t, seed);
    startWithSeed(t, seed + 1);
    EXPECT_EQ(startWithSeed(t, seed), first) << seed;
  }
}

TEST(Obstacle, NoTableSnapsOntoAPointItSwitchedOff) {
  TestWorld t;
  std::map<std::string, bool> tried;
  for (std::uint64_t seed = 1; tried.size() < 6 && seed < 200; ++seed) {
    const std::string off = startWithSeed(t, seed);
    // Seeds that hit a point already tried are skipped, until six different points are done or
    // seed 199 has run.
    if (off.empty() || tried.count(off)) continue;
    tried[off] = true;
    const gf::Vec3 home = t.obj("MesaT1_1").position();
    dropOn(t, "MesaT1_1", t.obj(off).position());
    EXPECT_EQ(t.obj("MesaT1_1").position(), home) << off;
    EXPECT_EQ(t.w().findAllWithTag("pgRestricted").size(), 0u) << off;
  }
  EXPECT_EQ(tried.size(), 6u);
}

}  // namespace
}  // namespace gftest
