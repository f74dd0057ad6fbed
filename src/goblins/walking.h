#pragma once
#include <algorithm>
#include <string_view>

#include "game/goblins.h"
#include "game/rules/walk.h"
#include "platform/math.h"

// How a goblin walks, for its walker on its route and on its way to its slot.
namespace goblins {

// A straight step towards a point, as the rules walk it.
using rules::stepToward;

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
