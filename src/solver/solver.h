#pragma once
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/level_file.h"
#include "game/rules/floor.h"

// Proves a level: searches table placements, goblin picks (one to three
// slots) and routes under the game's rules, for the best rating reachable at
// script speed and the fewest route markers for it (docs/levels.md).
namespace solver {

struct Point {
  std::int32_t c = 0, r = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

struct Table {
  Point at;
  rules::TableSize size = rules::TableSize::Small;
};

// One goblin's part of a plan: the slot it fills and its route's points, from
// the first point (which takes no marker) to the point beside the exit.
struct Route {
  std::int32_t slot = 0;
  std::int32_t goblin = 0;  // index in the family table
  std::vector<Point> points;
  std::int32_t markers() const { return static_cast<std::int32_t>(points.size()) + 1; }  // door, points after the first, exit
};

struct Plan {
  std::vector<Table> tables;
  std::vector<Route> routes;  // in slot order: the order of the picks
  std::int32_t markers = 0;
  float walkSeconds = 0;      // the longest walking clock
  std::vector<float> clocks;  // each route's goblin's
  float scriptSeconds = 0;    // countdown the script spends before Play
  std::int32_t helmets = 0;
  // The markers the same goblins would need on a straight way, each from its
  // route's first point to the nearest point beside the exit in steps along
  // rows and columns, with nothing in the way: below `markers` when the
  // floor forces a detour.
  std::int32_t straightMarkers = 0;
};

struct Level {
  std::string name;
  game::LevelFile file;
  float countdown = 0;
  std::int32_t compensation = 0, cells = 0;
};

struct Result {
  std::string level;
  bool winnable = false;
  std::string reason;  // why not, for an unwinnable level
  std::optional<Plan> best;
  std::int64_t plansAtPar = 0;
  bool plansCapped = false;  // the count stopped at its bound
  double seconds = 0;
};

struct Options {
  std::int32_t maxGoblins = 3;
};

Result solve(const Level& level, const Options& options);

// The same question with no pruning and no shortcut: every route of every
// slot, every legal placement of every table anywhere off the routes, each
// walked to see what it cleans. For small fixtures, to confirm `solve`.
Result bruteForce(const Level& level, std::int32_t maxGoblins);

// The level as the game reads it: the file found in `scenesDirs` (in order)
// and its row of the catalogue. Throws gf::SceneError or std::runtime_error.
Level loadLevel(const std::string& name, const std::vector<std::string>& scenesDirs);

// One JSON object: level, winnable, helmets, markers, walkSeconds, goblins,
// plansAtPar, seconds (and reason when unwinnable).
std::string resultJson(const Result& r);

// The plan as a runner script that plays it from the level's start through
// the pointer and buttons, and checks the rating it earns.
std::string planScript(const Level& level, const Plan& plan);

// `goblin-floor --solve NAME [--script FILE] [--max-goblins K]`: prints the
// result, writes the plan's script; 2 for a level that cannot be read.
int run(const std::string& name, const std::vector<std::string>& scenesDirs, const Options& options,
        const std::optional<std::string>& scriptOut, std::ostream& out, std::ostream& err);

}  // namespace solver
