#pragma once
#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/math.h"

namespace gf {
class World;
}

namespace soak {

// splitmix64: the same numbers on every machine and library, so that a seed
// replays a run anywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next();
  // A whole number from 0 to n - 1 (0 when n is 0).
  std::uint64_t below(std::uint64_t n) { return n ? next() % n : 0; }
  // From lo to hi, both included.
  std::int64_t between(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(hi - lo + 1)));
  }
  float unit() { return static_cast<float>(next() >> 40) / static_cast<float>(1 << 24); }
  bool chance(float p) { return unit() < p; }

 private:
  std::uint64_t state_;
};

// A player who knows no rules: it looks at what is drawn and presses the
// buttons it sees, drags what it can take hold of across the floor, taps
// anywhere, strikes keys and waits. Each call gives one line of script
// worth exactly one frame, so that a failure is known to the frame and its
// script can stop there.
class Player {
 public:
  explicit Player(Random& random) : random_(random) {}
  std::string next(gf::World& world);
  // Between two actions, with the pointer up: a scene may change here.
  bool idle() const { return plan_.empty(); }
  // A new program: what it was in the middle of is gone.
  void forget() {
    plan_.clear();
    tried_.clear();
    seenAt_.clear();
  }

 private:
  struct Step {
    enum Kind { Press, Move, Release, Key, Wait } kind;
    float x = 0, y = 0;  // canvas pixels
  };
  struct Point {
    float x, y;
  };
  struct Target {
    std::uint64_t id;  // the object under it
    Point at;
  };
  void plan(gf::World& world);
  void click(gf::World& world);
  void drag(gf::World& world);
  void tap(gf::World& world);
  void wait(std::int64_t frames);
  // Where something is drawn: a button the pointer can reach, a thing of the
  // world that a press takes hold of, a drawn thing of the world (a kind of
  // thing first, by tag, or any of them alike: mostly the floor), or any
  // point of the canvas, a little beyond its edges too.
  bool button(gf::World& world, Point& at);
  bool holdable(gf::World& world, Point& at);
  bool drawn(gf::World& world, Point& at, bool byKind = true);
  // A drawn thing of the world within `reach` of `from`, not at it.
  bool near(gf::World& world, Point from, float reach, Point& at);
  Point anywhere();
  // One of them, the ones tried least the likeliest (each weighed too by
  // `weights`, when given).
  Point fresh(const std::vector<Target>& targets, const std::vector<float>& weights = {});
  void moveTo(Point from, Point to, std::int64_t frames);

  Random& random_;
  std::deque<Step> plan_;
  std::unordered_map<std::uint64_t, int> tried_;       // presses on each object, by id
  std::unordered_map<std::uint64_t, gf::Vec3> seenAt_;  // where each was when first seen
};

}  // namespace soak
