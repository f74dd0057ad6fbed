#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

// One level as its hand-written file describes it (scenes/levels/NAME.level,
// docs/levels.md): the floor, the store, the goblins offered, the anchors, the
// exit and the goblins' homes. The game turns it into the level's scene; a
// solver reads the same struct from the same file.
namespace game {

struct LevelFile {
  // What is at a place of the grid.
  enum class Cell : char { Hole, Point, Obstacle, Candidate };
  // A route slot: where its route template and its start door go, and where
  // a goblin picked for it waits, behind its door (worked out, not written).
  struct Slot {
    gf::Vec3 route, start, wait;
  };
  // How far behind its start door a picked goblin waits, away from the floor.
  static constexpr float kWaitBehindDoor = 0.75f;

  std::string chapter;  // "Taberna", "Feria" or "Castillo"
  std::int32_t columns = 0, rows = 0;
  std::vector<Cell> cells;            // row by row from row 0, the bottom one
  std::vector<gf::Vec3> candidates;   // the random obstacle's points p1 to p6, or none
  gf::Vec3 store;                     // the centre of the table store
  std::int32_t small = 0, medium = 0;  // the tables resting in it
  std::vector<std::string> goblins;   // offered: their selection buttons start "Unlock"
  std::array<Slot, 3> slots;
  gf::Vec3 exitZone, exitDoor;
  std::array<gf::Vec3, 5> homes;  // where each goblin waits, in the family order of game/goblins.h

  // Hole outside the grid.
  Cell at(std::int32_t column, std::int32_t row) const;
  // A grid point stands there: free, under a fixed obstacle or a candidate.
  bool isPoint(std::int32_t column, std::int32_t row) const { return at(column, row) != Cell::Hole; }
};

// Reads and checks a level file; throws gf::SceneError naming the file and line.
LevelFile readLevelFile(const std::string& path, const std::string& text);

}  // namespace game
