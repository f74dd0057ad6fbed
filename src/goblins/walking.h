#pragma once
#include <algorithm>
#include <string_view>

#include "game/goblins.h"
#include "platform/math.h"

// How a goblin walks, for its walker on its route and on its way to its slot.
namespace goblins {

// A straight step from `from` towards `to` of at most `reach`, landing
// exactly on `to` when it is nearer, never past it; always at z = 0.
inline gf::Vec3 stepToward(gf::Vec3 from, gf::Vec3 to, float reach) {
  const gf::Vec3 way{to.x - from.x, to.y - from.y, 0};
  const float left = way.magnitude();
  if (left <= reach) return {to.x, to.y, 0};
  const gf::Vec3 next = from + way * (reach / left);
  return {next.x, next.y, 0};
}

// The walking state a frame's step picks, by the goblin's threshold, in
// double precision, each test strict: a step along a row or a column longer
// than the threshold picks its direction; any other step (none, diagonal, too
// short) picks none, and the state that plays goes on.
//
// The threshold is never more than half the goblin's stride in that frame.
// Hink's stride at 60 frames a second is his threshold itself, so the
// rounding of his positions would keep him walking sideways up a column for
// whole cells; and above 60 frames a second every goblin's stride falls below
// its threshold, and none would ever turn.
inline std::string_view walkingState(const game::GoblinRow& row, gf::Vec3 step, float frameTime) {
  const double dx = step.x, dy = step.y;
  const double t = std::min(row.threshold, 0.5 * static_cast<double>(row.speed) * frameTime);
  const bool level = -t < dy && dy < t, upright = -t < dx && dx < t;
  if (dx < -t && level) return row.leftState;
  if (dx > t && level) return row.rightState;
  if (dy < -t && upright) return game::kWalkDown;
  if (dy > t && upright) return game::kWalkUp;
  return {};
}

}  // namespace goblins
