#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/physics.h"

namespace gfbench {

// Steps run on a set before measuring, so that every engine starts from its
// steady state.
inline constexpr int kWarmSteps = 60;

// The colliders every contact benchmark feeds to its engine: a third circles,
// the rest boxes, a tenth triggers, with half sizes from 0.2 to 0.6, placed at
// random in a square sized so that each overlaps about two others. The ones
// that move walk straight at 1 to 3 units a second, a goblin's pace, and turn
// back at the walls; a step is a 60th of a second.
class ColliderSet {
 public:
  struct Body {
    bool circle;
    float hx, hy;  // a circle's radius in both
    bool trigger;
    bool moves;
  };
  static constexpr float kDt = 1.0f / 60.0f;

  ColliderSet(int count, float movingShare);
  std::size_t size() const { return bodies_.size(); }
  const Body& body(std::size_t i) const { return bodies_[i]; }
  float x(std::size_t i) const { return x_[i]; }
  float y(std::size_t i) const { return y_[i]; }
  float vx(std::size_t i) const { return vx_[i]; }
  float vy(std::size_t i) const { return vy_[i]; }
  // How far collider i went in the last advance.
  float dx(std::size_t i) const { return x_[i] - px_[i]; }
  float dy(std::size_t i) const { return y_[i] - py_[i]; }
  const std::vector<std::uint32_t>& moving() const { return moving_; }
  // One step: every moving collider goes kDt times its velocity, then those
  // past a wall turn back for the next step.
  void advance();
  // Colliders whose velocity changed in the last advance.
  const std::vector<std::uint32_t>& turned() const { return turned_; }
  gf::Footprint footprint(std::size_t i) const;
  // The pairs that touch now by the contact rules, (lower, higher) index,
  // sorted: what each engine must find. `candidates` lists pairs to test.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> touchingAmong(
      std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates) const;

 private:
  float side_ = 0;
  std::vector<Body> bodies_;
  std::vector<float> x_, y_, px_, py_, vx_, vy_;
  std::vector<std::uint32_t> moving_, turned_;
};

}  // namespace gfbench
