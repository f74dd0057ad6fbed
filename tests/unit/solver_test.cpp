/*
 * Levels are loaded by name and handed to the solver, and its answer is checked as a result, as
 * printed JSON and as a script. One test takes levels that have no winning plan and reads the
 * reason, another sets the quick search beside the exhaustive one, and the last checks what is
 * printed for a won level. The tests share nothing but the list of scene folders.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "solver/solver.h"

// The solver against levels small enough to check by other means: levels no
// plan wins, with the reason, and floors where trying everything finds the
// same par.
namespace {

const std::vector<std::string> kDirs = {GF_SOURCE_DIR "/tests/fixtures/scenes", GF_SOURCE_DIR "/scenes"};

TEST(Solver, SaysWhyALevelCannotBeWon) {
  struct Case {
    const char* level;
    const char* reason;
  } cases[] = {
      {"solver_corridor", "a table that no route can reach"},
      {"solver_winding", "a route longer than the time allows"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const solver::Result r = solver::solve(solver::loadLevel(c.level, kDirs), {});
    EXPECT_FALSE(r.winnable);
    // rfind from position 0 can match only at the very start, so the reason has to open with these
    // words but may go on with details.
    EXPECT_EQ(r.reason.rfind(c.reason, 0), 0u) << r.reason;
    const nlohmann::json j = nlohmann::json::parse(solver::resultJson(r));
    // The JSON has to say the same as the result: helmets is there as 0, not left out, and the
    // reason is given in full.
    EXPECT_EQ(j["winnable"], false);
    EXPECT_EQ(j["helmets"], 0);
    EXPECT_EQ(j["reason"], r.reason);
  }
}

TEST(Solver, TryingEverythingFindsTheSamePar) {
  for (const char* level : {"solver_small", "solver_walls"}) {
    SCOPED_TRACE(level);
    const solver::Level l = solver::loadLevel(level, kDirs);
    for (std::int32_t goblins : {1, 2}) {
      SCOPED_TRACE(goblins);
      const solver::Result fast = solver::solve(l, {goblins});
      const solver::Result all = solver::bruteForce(l, goblins);
      // Both plans are dereferenced below, so a missing one has to end the test here.
      ASSERT_TRUE(fast.best && all.best);
      EXPECT_EQ(fast.best->helmets, all.best->helmets);
      EXPECT_EQ(fast.best->markers, all.best->markers);
      EXPECT_GE(fast.plansAtPar, 1);
    }
  }
}

TEST(Solver, PrintsTheNamedFieldsAndAPlanThatReadsAsAScript) {
  const solver::Level l = solver::loadLevel("solver_small", kDirs);
  const solver::Result r = solver::solve(l, {});
  const nlohmann::json j = nlohmann::json::parse(solver::resultJson(r));
  for (const char* key : {"level", "winnable", "helmets", "markers", "walkSeconds", "goblins", "plansAtPar", "seconds"})
    EXPECT_TRUE(j.contains(key)) << key;
  EXPECT_FALSE(j.contains("reason"));
  EXPECT_EQ(j["level"], "solver_small");
  ASSERT_TRUE(r.best);
  // The markers counted as the outcome counts them: each route's door, its
  // points after the first and the exit door.
  std::int32_t markers = 0;
  // A route of 3 points counts 4 markers: its door, 2 points after the first and the exit door,
  // which is the number of points plus one.
  for (const solver::Route& route : r.best->routes) markers += static_cast<std::int32_t>(route.points.size()) + 1;
  EXPECT_EQ(j["markers"], markers);
  const std::string script = solver::planScript(l, *r.best);
  // The line break is part of the text sought, so a longer level name that starts the same would
  // not pass.
  EXPECT_NE(script.find("load solver_small\n"), std::string::npos);
  EXPECT_NE(script.find("click OnPlayButton\n"), std::string::npos);
  EXPECT_NE(script.find("expect active name:casco3 == true\n"), std::string::npos);
}

}  // namespace
