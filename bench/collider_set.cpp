/*
 * Builds a repeatable random field of circles and boxes and moves it one step at a time. The
 * constructor draws the shapes first, because the side of the square depends on them, then places
 * and launches them. advance keeps the former positions and lists who turned, so callers can read
 * displacements and new velocities until the next advance. touchingAmong filters candidate pairs
 * by the exact touch test at the current positions.
 */
#include "collider_set.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace gfbench {

namespace {
// Area of the centre offsets at which two shapes touch.
double touchArea(const ColliderSet::Body& a, const ColliderSet::Body& b) {
  if (a.circle && b.circle) return std::numbers::pi * (a.hx + b.hx) * (a.hx + b.hx);
  if (!a.circle && !b.circle) return 4.0 * (a.hx + b.hx) * (a.hy + b.hy);
  const ColliderSet::Body& box = a.circle ? b : a;
  const double r = a.circle ? a.hx : b.hx;
  // The box grown by r: its own area, a strip of width r along each side, and four quarter discs
  // at the corners.
  return 4.0 * box.hx * box.hy + 4.0 * r * (box.hx + box.hy) + std::numbers::pi * r * r;
}
}  // namespace

ColliderSet::ColliderSet(int count, float movingShare) {
  std::mt19937_64 rng(20240611);
  // 24 random bits over 2^24 fit a float exactly, so the result is at least 0 and below 1.
  auto u = [&] { return static_cast<float>(rng() >> 40) / 16777216.0f; };
  auto pick = [&](float lo, float hi) { return lo + (hi - lo) * u(); };
  for (int i = 0; i < count; ++i) {
    Body s{};
    s.circle = i % 3 == 0;
    s.hx = pick(0.2f, 0.6f);
    s.hy = s.circle ? s.hx : pick(0.2f, 0.6f);
    s.trigger = i % 10 == 5;
    s.moves = u() < movingShare;
    bodies_.push_back(s);
  }
  double area = 0;
  constexpr int kSamples = 4000;
  for (int k = 0; k < kSamples; ++k) area += touchArea(bodies_[rng() % bodies_.size()], bodies_[rng() % bodies_.size()]);
  area /= kSamples;
  // Each collider overlaps (count - 1) * area / side² others on average.
  side_ = static_cast<float>(std::sqrt((count - 1) * area / 2.0));
  for (int i = 0; i < count; ++i) {
    x_.push_back(pick(0, side_));
    y_.push_back(pick(0, side_));
    const float speed = bodies_[i].moves ? pick(1, 3) : 0.0f;
    const float angle = pick(0, 2 * std::numbers::pi_v<float>);
    vx_.push_back(speed * std::cos(angle));
    vy_.push_back(speed * std::sin(angle));
    if (bodies_[i].moves) moving_.push_back(static_cast<std::uint32_t>(i));
  }
  // advance skips still colliders, so this copy keeps their dx and dy at zero.
  px_ = x_;
  py_ = y_;
}

void ColliderSet::advance() {
  turned_.clear();
  for (std::uint32_t i : moving_) {
    px_[i] = x_[i];
    py_[i] = y_[i];
    x_[i] = x_[i] + kDt * vx_[i];
    y_[i] = y_[i] + kDt * vy_[i];
    bool turn = false;
    // Only an outward velocity is reversed; otherwise a collider still outside but already heading
    // back would be turned out again.
    if ((x_[i] < 0 && vx_[i] < 0) || (x_[i] > side_ && vx_[i] > 0)) vx_[i] = -vx_[i], turn = true;
    if ((y_[i] < 0 && vy_[i] < 0) || (y_[i] > side_ && vy_[i] > 0)) vy_[i] = -vy_[i], turn = true;
    if (turn) turned_.push_back(i);
  }
}

gf::Footprint ColliderSet::footprint(std::size_t i) const {
  const Body& s = bodies_[i];
  return {s.circle ? gf::ShapeKind::Sphere : gf::ShapeKind::Box, x_[i], y_[i], s.hx, s.hy};
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> ColliderSet::touchingAmong(
    std::vector<std::pair<std::uint32_t, std::uint32_t>> candidates) const {
  // Ordering each pair comes first, so that (5, 2) and (2, 5) become equal and unique drops one
  // before the touch test.
  for (auto& [a, b] : candidates)
    if (a > b) std::swap(a, b);
  std::sort(candidates.begin(), candidates.end());
  candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
  std::erase_if(candidates, [this](const auto& p) { return !gf::touches(footprint(p.first), footprint(p.second)); });
  return candidates;
}

}  // namespace gfbench
