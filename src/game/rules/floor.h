#pragma once
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/math.h"

// The floor's geometry as the rules see it: one world unit between grid
// points, the sizes of the colliders that decide what touches what, the
// route's step bound, and how far a step reaches a door. The scene templates
// are measured against these numbers (FloorGeometry, docs/floor.md).
namespace rules {

// No point farther than this from the last accepted one is taken: one step
// along a row or a column (1.0) passes, a diagonal (1.41) or a jump does not.
inline constexpr float kStepBound = 1.3f;
// Half the side of a door's square, start door or exit door.
inline constexpr float kDoorHalf = 0.3f;
// A released goblin's box, half its side.
inline constexpr float kGoblinHalf = 0.75f;
// The exit zone's trigger, half its width and height.
inline constexpr float kExitHalfW = 0.35f, kExitHalfH = 0.5f;

enum class TableSize { Small, Medium };

// A table's round body, the collider a goblin touches and the cleaning
// switches off.
inline constexpr float bodyRadius(TableSize s) { return s == TableSize::Small ? 0.3f : 0.38f; }

// The points next to a table, `dx`, `dy` steps from it: the four orthogonal
// neighbours of a small table, the eight of a medium one. The table marks
// them "pgMesa", no other table can be dropped there, and a goblin standing
// on one touches the table and cleans it.
inline constexpr bool nextToTable(TableSize s, int dx, int dy) {
  const int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
  if (ax + ay == 1) return true;
  return s == TableSize::Medium && ax == 1 && ay == 1;
}

inline bool withinStep(gf::Vec3 from, gf::Vec3 to) { return gf::distance(from, to) <= kStepBound; }

// How far a point lies from a door's square: 0 inside it.
inline float distanceToDoor(gf::Vec3 point, gf::Vec3 door) {
  const float dx = std::max(0.0f, std::abs(point.x - door.x) - kDoorHalf);
  const float dy = std::max(0.0f, std::abs(point.y - door.y) - kDoorHalf);
  return gf::Vec3{dx, dy, 0}.magnitude();  // not hypotf: the same under every C library
}

// A route may end on a door a step from its last point: the exit door, which
// stands between two rows beside the floor, is in reach of the two points
// next to it and of no other.
inline bool stepReachesDoor(gf::Vec3 point, gf::Vec3 door) { return distanceToDoor(point, door) <= kStepBound; }

}  // namespace rules
