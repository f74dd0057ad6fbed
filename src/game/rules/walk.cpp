#include "game/rules/walk.h"

#include <algorithm>

#include "platform/physics.h"

namespace rules {

bool Walked::allArrived() const { return std::all_of(arrived.begin(), arrived.end(), [](bool a) { return a; }); }
bool Walked::allClean() const {
  return std::all_of(cleanedBy.begin(), cleanedBy.end(), [](std::int32_t g) { return g >= 0; });
}

namespace {

gf::Reach box(gf::Vec3 at, float hx, float hy) { return {at.x, at.y, hx, hy, 0, true}; }
gf::Reach circle(gf::Vec3 at, float r) { return {at.x, at.y, 0, 0, r, false}; }

// A delayed call: the pause that begins (a table's size) or the one that ends.
struct Call {
  float due;
  std::size_t goblin;
  PauseCall kind;
};

// A walker without a world, for walkFrame and runPauseCall.
struct Goblin {
  gf::Vec3 here;
  std::vector<gf::Vec3> markers;
  float velocity = 0;
  bool stopped = false;
  bool asked[2] = {false, false};  // a table touched, its pause not begun (small, medium)
  float clock = 0;
  std::size_t index = 0;
  std::vector<Call>* calls = nullptr;
  const float* now = nullptr;

  std::optional<gf::Vec3> target() {
    auto m = nearest(markers.begin(), markers.end(), here, [](gf::Vec3 p) { return p; });
    if (m == markers.end()) return std::nullopt;
    const gf::Vec3 t = *m;
    if ((t - here).sqrMagnitude() < kReachedSqr) markers.erase(m);
    return t;
  }
  gf::Vec3 at() const { return here; }
  void moveTo(gf::Vec3 p) { here = p; }
  float& speed() { return velocity; }
  bool& pending(TableSize s) { return asked[s == TableSize::Small ? 0 : 1]; }
  void call(PauseCall c, float delay) { calls->push_back({*now + delay, index, c}); }
  void standing(bool) {}
};

}  // namespace

Walked walk(const std::vector<WalkGoblin>& plan, const std::vector<WalkTable>& tables, gf::Vec3 exitZone,
            float frameTime, float limit) {
  std::vector<Call> calls;
  float now = 0;
  std::vector<Goblin> gs;
  for (const WalkGoblin& p : plan)
    gs.push_back({p.start, p.markers, p.row->speed, false, {false, false}, 0, gs.size(), &calls, &now});
  Walked out;
  out.cleanedBy.assign(tables.size(), -1);
  std::vector<bool> bodyOn(tables.size(), true);
  std::vector<std::vector<bool>> touching(gs.size(), std::vector<bool>(tables.size(), false));

  for (std::int64_t frame = 0; now <= limit; ++frame, now += frameTime) {
    // Physics: contacts from the positions of now. A goblin whose contact
    // with a table begins pauses; the table is cleaned by the first contact
    // that continues into a further step (the engine tells continues only
    // from the step after a begin), and its body, switched off then, takes
    // no contact from the step after that.
    if (frame > 0) {
      std::vector<bool> cleanNow(tables.size(), false);
      for (std::size_t g = 0; g < gs.size(); ++g) {
        const gf::Reach reach = box(gs[g].here, kGoblinHalf, kGoblinHalf);
        for (std::size_t t = 0; t < tables.size(); ++t) {
          const bool on = bodyOn[t] && gf::touches(reach, circle(tables[t].at, bodyRadius(tables[t].size)));
          if (on && !touching[g][t]) touchTable(gs[g], tables[t].size);
          if (on && touching[g][t] && out.cleanedBy[t] < 0) {
            out.cleanedBy[t] = static_cast<std::int32_t>(g);
            cleanNow[t] = true;
          }
          touching[g][t] = on;
        }
        if (!gs[g].stopped && gf::touches(reach, box(exitZone, kExitHalfW, kExitHalfH))) gs[g].stopped = true;
      }
      for (std::size_t t = 0; t < tables.size(); ++t)
        if (cleanNow[t]) bodyOn[t] = false;
    }
    // Delayed calls that are due, in the order they fall due.
    std::stable_sort(calls.begin(), calls.end(), [](const Call& a, const Call& b) { return a.due < b.due; });
    std::vector<Call> later;
    std::vector<Call> due;
    for (const Call& c : calls) (c.due > now + 1e-6f ? later : due).push_back(c);
    calls = std::move(later);
    for (const Call& c : due) runPauseCall(gs[c.goblin], *plan[c.goblin].row, c.kind);
    // Frame steps: the clocks, then each walker.
    bool walking = false;
    for (std::size_t g = 0; g < gs.size(); ++g) {
      Goblin& w = gs[g];
      if (w.stopped) continue;
      walking = true;
      w.clock += frameTime;
      walkFrame(w, frameTime);
    }
    if (!walking) break;
  }
  for (const Goblin& g : gs) {
    out.clocks.push_back(g.clock);
    out.arrived.push_back(g.stopped);
    out.seconds = std::max(out.seconds, g.clock);
  }
  return out;
}

}  // namespace rules
