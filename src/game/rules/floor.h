#pragma once
#include <algorithm>
#include <cmath>

#include "platform/math.h"

// The floor's geometry as the rules see it: one world unit between grid
// points, the route's step bound, and how far a step reaches a door. The
// scene templates are measured against these numbers (docs/floor.md).
namespace rules {

// No point farther than this from the last accepted one is taken: one step
// along a row or a column (1.0) passes, a diagonal (1.41) or a jump does not.
inline constexpr float kStepBound = 1.3f;
// Half the side of a door's square, start door or exit door.
inline constexpr float kDoorHalf = 0.3f;

inline bool withinStep(gf::Vec3 from, gf::Vec3 to) { return gf::distance(from, to) <= kStepBound; }

// How far a point lies from a door's square: 0 inside it.
inline float distanceToDoor(gf::Vec3 point, gf::Vec3 door) {
  const float dx = std::max(0.0f, std::abs(point.x - door.x) - kDoorHalf);
  const float dy = std::max(0.0f, std::abs(point.y - door.y) - kDoorHalf);
  return std::hypot(dx, dy);
}

// A route may end on a door a step from its last point: the exit door, which
// stands between two rows beside the floor, is in reach of the two points
// next to it and of no other.
inline bool stepReachesDoor(gf::Vec3 point, gf::Vec3 door) { return distanceToDoor(point, door) <= kStepBound; }

}  // namespace rules
