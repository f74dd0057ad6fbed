#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "game/goblins.h"
#include "game/rules/floor.h"
#include "platform/math.h"

// How goblins walk their routes, as the walkers do it: each heads straight for
// its nearest remaining marker, consumes it on arrival (standing still that
// frame), stands at every table its box comes to touch for the goblin's pause
// (pauses that overlap end with the first), and stops for good on entering
// the exit zone. A walker's frame and its pauses are written once, below, over
// any walker: the game's walkers run them in the world, and `walk` runs them
// frame by frame without one, for the solver.
namespace rules {

// A straight step from `from` towards `to` of at most `reach`, landing
// exactly on `to` when it is nearer, never past it; always at z = 0.
inline gf::Vec3 stepToward(gf::Vec3 from, gf::Vec3 to, float reach) {
  const gf::Vec3 way{to.x - from.x, to.y - from.y, 0};
  const float left = way.magnitude();
  if (left <= reach) return {to.x, to.y, 0};
  const gf::Vec3 next = from + way * (reach / left);
  return {next.x, next.y, 0};
}

// A marker closer than this (squared) is reached and consumed.
inline constexpr float kReachedSqr = 1e-10f;

// The nearest to `here` of the markers offered one at a time, by squared
// distance: the first of equals. `H` is how the caller holds a marker; a
// caller may walk its markers without gathering them into a list.
template <class H>
struct Nearest {
  gf::Vec3 here;
  H best{};
  float bestSqr = std::numeric_limits<float>::infinity();
  void offer(H marker, gf::Vec3 at) {
    if (const float d = (at - here).sqrMagnitude(); d < bestSqr) {
      best = marker;
      bestSqr = d;
    }
  }
};

// The nearest of `markers` to `here`, as Nearest chooses; `end` when there is
// none. `at(m)` gives a marker's position.
template <class It, class At>
It nearest(It begin, It end, gf::Vec3 here, At at) {
  Nearest<It> n{here, end};
  for (It m = begin; m != end; ++m) n.offer(m, at(*m));
  return n.best;
}

// The delayed calls of a walker's pauses: the pause at a table of either size
// begins, or the one that stands ends.
enum class PauseCall { Small, Medium, End };

inline float pauseSeconds(const game::GoblinRow& row, TableSize s) {
  return s == TableSize::Small ? row.smallTablePause : row.mediumTablePause;
}

// What the walk below asks of a walker `W`:
//   std::optional<gf::Vec3> target()  its nearest marker, consumed when reached;
//   gf::Vec3 at(), void moveTo(gf::Vec3)
//   float& speed()                    0 while it stands at a table;
//   bool& pending(TableSize)          a table touched, its pause not begun;
//   void call(PauseCall, float delay) a delayed call, run by runPauseCall;
//   void standing(bool)               it shows that it stands, or walks again.

// A contact with a table begins: its pause is asked for.
template <class W>
void touchTable(W& w, TableSize s) {
  w.pending(s) = true;
}

// One frame of a walker on its route: a step towards its nearest marker, then
// a call for each pause asked for, which begins in the next frame's calls.
// False when no marker is left: the walker stays and asks for nothing.
template <class W>
bool walkFrame(W& w, float frameTime) {
  const std::optional<gf::Vec3> target = w.target();
  if (!target) return false;
  w.moveTo(stepToward(w.at(), *target, w.speed() * frameTime));
  if (w.pending(TableSize::Small)) w.call(PauseCall::Small, 0);
  if (w.pending(TableSize::Medium)) w.call(PauseCall::Medium, 0);
  return true;
}

// A pause's call falls due: the walker stands for the table's time, or walks
// on. Pauses that overlap end with the first end.
template <class W>
void runPauseCall(W& w, const game::GoblinRow& row, PauseCall c) {
  if (c == PauseCall::End) {
    w.speed() = row.speed;
    w.standing(false);
    return;
  }
  const TableSize s = c == PauseCall::Small ? TableSize::Small : TableSize::Medium;
  w.pending(s) = false;
  w.speed() = 0;
  w.standing(true);
  w.call(PauseCall::End, pauseSeconds(row, s));
}

struct WalkGoblin {
  const game::GoblinRow* row = nullptr;
  gf::Vec3 start;                 // where it stands when Play sends it out
  // In the order made, which settles ties between markers as far away: the
  // selection makes the exit door before the start door, the cursor the rest.
  std::vector<gf::Vec3> markers;
};

struct WalkTable {
  gf::Vec3 at;
  TableSize size = TableSize::Small;
};

struct Walked {
  std::vector<float> clocks;        // each goblin's walking clock when it stopped, or at the limit
  std::vector<bool> arrived;        // it entered the exit zone
  std::vector<std::int32_t> cleanedBy;  // per table: the goblin that cleaned it, or -1
  float seconds = 0;                // the longest clock
  bool allArrived() const;
  bool allClean() const;
};

// Plays the goblins' walks from the frame of Play, at `frameTime` a frame,
// until every goblin has stopped or `limit` seconds have passed.
Walked walk(const std::vector<WalkGoblin>& goblins, const std::vector<WalkTable>& tables, gf::Vec3 exitZone,
            float frameTime, float limit);

}  // namespace rules
