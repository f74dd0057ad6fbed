#include "soak/player.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string_view>
#include <vector>

#include "platform/components.h"
#include "platform/world.h"

namespace soak {

std::uint64_t Random::next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

namespace {

// A canvas point as the runner's world:X,Y, in the scene's camera of now.
// Nine digits bring a float back exactly.
std::string worldPoint(gf::World& world, float x, float y) {
  const gf::Vec3 w = world.camera().screenToWorld({x, y, 0});
  char buf[80];
  std::snprintf(buf, sizeof buf, "world:%.9g,%.9g", static_cast<double>(w.x), static_cast<double>(w.y));
  return buf;
}

}  // namespace

std::string Player::next(gf::World& world) {
  if (plan_.empty()) plan(world);
  const Step s = plan_.front();
  plan_.pop_front();
  switch (s.kind) {
    case Step::Press: return "press " + worldPoint(world, s.x, s.y);
    case Step::Move: return "move " + worldPoint(world, s.x, s.y);
    case Step::Release: return "release";
    case Step::Key: return "key";
    case Step::Wait: break;
  }
  return "frames 1";
}

void Player::plan(gf::World& world) {
  // With the floor in view the player plays on it; with a panel over it (or
  // a menu) the player reads it and presses its buttons.
  const gf::DrawList& d = world.drawList();
  bool floor = d.firstUi > 0;
  for (const auto& e : d.ui) floor = floor && !(e.takesPointer && e.rect.contains(gf::kCanvasWidth / 2, gf::kCanvasHeight / 2));
  const std::uint64_t r = random_.below(100), clicks = floor ? 12 : 45, drags = floor ? 65 : 60;
  if (r < clicks) click(world);
  else if (r < drags) drag(world);
  else if (r < 75) tap(world);
  else if (r < 78) plan_.push_back({Step::Key});
  else {
    // Mostly a moment; now and then long enough for a walk, a countdown or a fade.
    const std::uint64_t w = random_.below(100);
    wait(w < 75 ? random_.between(1, 30) : w < 97 ? random_.between(30, 200) : random_.between(200, 1200));
  }
}

void Player::click(gf::World& world) {
  Point at{};
  if (!button(world, at)) return tap(world);
  plan_.push_back({Step::Press, at.x, at.y});
  // Now and then the finger slides off before it lets go: no click.
  // The frames first, then the point (as GCC happened to): one order on
  // every compiler, so that a seed plays the same soak everywhere.
  if (random_.chance(0.1f)) {
    const std::int64_t frames = random_.between(1, 10);
    moveTo(at, anywhere(), frames);
  }
  plan_.push_back({Step::Release});
}

void Player::drag(gf::World& world) {
  Point from{};
  const std::uint64_t kind = random_.below(10);
  if (kind < 5) {
    // Carry: take hold of a thing and put it down on what is drawn most,
    // the floor.
    // Nothing to take hold of, or a panel over all of it: its buttons, then.
    if (!holdable(world, from)) return click(world);
    plan_.push_back({Step::Press, from.x, from.y});
    Point to{};
    if (!drawn(world, to, false)) to = anywhere();
    moveTo(from, to, random_.chance(0.15f) ? 1 : random_.between(2, 20));
  } else if (kind < 8) {
    // Scribble: from one drawn thing to the next one near it, as a finger
    // draws a way over the floor.
    if (!drawn(world, from)) from = anywhere();
    plan_.push_back({Step::Press, from.x, from.y});
    Point at = from;
    const float reach = static_cast<float>(random_.between(30, 120));
    for (std::int64_t k = random_.between(2, 15); k > 0; --k) {
      Point to{};
      if (!near(world, at, reach, to)) break;
      moveTo(at, to, random_.between(1, 8));
      at = to;
    }
  } else {
    // Wild: anywhere, in any hurry.
    if (!(random_.chance(0.5f) && drawn(world, from))) from = anywhere();
    plan_.push_back({Step::Press, from.x, from.y});
    Point at = from;
    for (std::int64_t k = random_.between(1, 5); k > 0; --k) {
      Point to{};
      if (!(random_.chance(0.6f) && drawn(world, to))) to = anywhere();
      moveTo(at, to, random_.chance(0.15f) ? 1 : random_.between(2, 20));
      at = to;
    }
  }
  wait(random_.between(0, 5));
  plan_.push_back({Step::Release});
}

void Player::tap(gf::World& world) {
  Point at{};
  if (!(random_.chance(0.5f) && drawn(world, at))) at = anywhere();
  plan_.push_back({Step::Press, at.x, at.y});
  wait(random_.between(0, 3));
  plan_.push_back({Step::Release});
}

void Player::wait(std::int64_t frames) {
  for (; frames > 0; --frames) plan_.push_back({Step::Wait});
}

void Player::moveTo(Point from, Point to, std::int64_t frames) {
  for (std::int64_t i = 1; i <= frames; ++i) {
    const float u = static_cast<float>(i) / static_cast<float>(frames);
    plan_.push_back({Step::Move, from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u});
  }
}

bool Player::button(gf::World& world, Point& at) {
  const auto ui = world.drawList().ui;  // a copy: asking the world again rebuilds it
  std::vector<Target> seen;
  for (std::size_t i = 0; i < ui.size(); ++i) {
    const auto* b = ui[i].object->get<gf::Button>();
    if (!ui[i].takesPointer || !b || !b->enabled() || !b->pressable) continue;
    const Point c{ui[i].rect.centerX(), ui[i].rect.centerY()};
    // Visible where a press lands: nothing that takes the pointer lies over its centre.
    bool covered = false;
    for (std::size_t j = i + 1; j < ui.size() && !covered; ++j)
      covered = ui[j].takesPointer && ui[j].rect.contains(c.x, c.y);
    if (!covered) seen.push_back({ui[i].object->id(), c});
  }
  if (seen.empty()) return false;
  at = seen[random_.below(seen.size())].at;
  return true;
}

Player::Point Player::fresh(const std::vector<Target>& targets, const std::vector<float>& weights) {
  // A player tries what they have not tried yet: a table not yet moved.
  std::vector<float> w;
  float total = 0;
  for (std::size_t i = 0; i < targets.size(); ++i) {
    const auto n = static_cast<float>(tried_[targets[i].id]);
    w.push_back((weights.empty() ? 1.0f : weights[i]) / ((1 + n) * (1 + n)));
    total += w.back();
  }
  float r = random_.unit() * total;
  std::size_t k = 0;
  while (k + 1 < targets.size() && r >= w[k]) r -= w[k++];
  ++tried_[targets[k].id];
  return targets[k].at;
}

bool Player::drawn(gf::World& world, Point& at, bool byKind) {
  const gf::DrawList& d = world.drawList();
  if (d.firstUi == 0) return false;
  if (!byKind) {
    const gf::DrawItem& item = d.items[random_.below(d.firstUi)];
    at = {item.x, item.y};
    return true;
  }
  // A kind of thing first (by tag), then one of its kind: the few tables
  // count as much as the many points of the floor.
  std::map<std::string_view, std::vector<Point>> kinds;
  for (std::size_t i = 0; i < d.firstUi; ++i)
    if (const gf::GameObject* o = d.items[i].object) kinds[o->tag()].push_back({d.items[i].x, d.items[i].y});
  if (kinds.empty()) return false;
  auto kind = kinds.begin();
  std::advance(kind, static_cast<std::ptrdiff_t>(random_.below(kinds.size())));
  at = kind->second[random_.below(kind->second.size())];
  return true;
}

bool Player::holdable(gf::World& world, Point& at) {
  // How many of each kind are drawn: the fewer, the likelier a thing to take
  // hold of, a table sooner than one more point of the floor, and one not
  // yet moved sooner than one already put down.
  const gf::DrawList& d = world.drawList();
  std::map<std::string, std::size_t> drawnOf;
  for (std::size_t i = 0; i < d.firstUi; ++i)
    if (const gf::GameObject* o = d.items[i].object) ++drawnOf[o->tag()];
  const auto ui = d.ui;  // a copy: asking the world again rebuilds it
  auto covered = [&](Point p) {
    for (const auto& e : ui)
      if (e.takesPointer && e.rect.contains(p.x, p.y)) return true;
    return false;
  };
  // Some drawn things tried, each asked of the world (which draws the picture
  // again to answer): what would a press there take hold of, with nothing
  // of the screen's panels over it?
  std::vector<Target> found;
  std::vector<float> weights;
  for (int tries = 0; tries < 16; ++tries) {
    Point p{};
    if (!drawn(world, p)) return false;
    if (covered(p)) continue;
    if (const gf::GameObject* o = world.worldObjectAt(p.x, p.y)) {
      // Still where it was first seen: what a player moves first.
      const gf::Vec3 first = seenAt_.try_emplace(o->id(), o->position()).first->second;
      const float moved = gf::distance(first, o->position()) > 0.01f ? 0.15f : 1.0f;
      found.push_back({o->id(), p});
      weights.push_back(moved / static_cast<float>(std::max<std::size_t>(1, drawnOf[o->tag()])));
    }
  }
  if (found.empty()) return false;
  at = fresh(found, weights);
  return true;
}

bool Player::near(gf::World& world, Point from, float reach, Point& at) {
  const gf::DrawList& d = world.drawList();
  std::vector<Point> close;
  for (std::size_t i = 0; i < d.firstUi; ++i) {
    const float dx = d.items[i].x - from.x, dy = d.items[i].y - from.y;
    const float dd = dx * dx + dy * dy;
    if (d.items[i].object && dd > 1 && dd <= reach * reach) close.push_back({d.items[i].x, d.items[i].y});
  }
  if (close.empty()) return false;
  at = close[random_.below(close.size())];
  return true;
}

Player::Point Player::anywhere() {
  constexpr float kBeyond = 40;  // the pointer in the window's bars, past the canvas
  return {random_.unit() * (gf::kCanvasWidth + 2 * kBeyond) - kBeyond,
          random_.unit() * (gf::kCanvasHeight + 2 * kBeyond) - kBeyond};
}

}  // namespace soak
