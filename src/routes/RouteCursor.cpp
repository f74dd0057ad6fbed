#include "routes/RouteCursor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/tags.h"
#include "platform/format.h"

namespace routes {

namespace {
// The child of a marker that draws the step from the point before it.
constexpr std::string_view kStepChild = "Paso";
constexpr float kShortestStep = 1e-3f;
}  // namespace

void RouteCursor::onCreated() {
  primerR = true;
  self().setTag(std::string(game::kRouteCursor));
  self().setActive(false);
}

void RouteCursor::followPointer() {
  if (auto* c = sibling<gf::SphereCollider>()) {
    if (radius_ <= 0) radius_ = c->radius();
    c->setRadius(std::max(radius_, std::min(fingerReach() / 2, kHalfCell) - kPointRadius));
  }
  if (pointerHeld()) {
    const gf::Vec3 s = pointerScreen();
    const gf::Vec3 w = screenToWorld({s.x, s.y, distance});
    const gf::Vec3 p{w.x, w.y, 0};
    if (pointerPresses() != press_) {
      press_ = pointerPresses();
      way_.clear();
      self().setPosition(p);
    } else if (way_.empty() ? p != self().position() : p != way_.back()) {
      way_.push_back(p);
    }
  }
  gf::Vec3 at = self().position();
  for (float budget = kStepPerFrame; !way_.empty();) {
    const gf::Vec3 leg = way_.front() - at;
    const float length = leg.magnitude();
    if (length > budget) {
      at = at + leg * (budget / length);
      break;
    }
    at = way_.front();
    budget -= length;
    way_.erase(way_.begin());
  }
  self().setPosition(at);
}

void RouteCursor::placeMarker(std::string_view routeCode, const gf::GameObject& at) {
  const game::GoblinRow* g = game::findGoblin(&game::GoblinRow::routeCode, routeCode);
  if (!g) return;
  const auto i = static_cast<std::size_t>(g->id);
  gf::GameObject* marker = clone(markerTemplates[i], at.position(), at.rotation());
  if (!marker) return;
  markerTemplates[i] = gf::TemplateRef(marker);
  // Numbered in the order drawn, so that a dump reads as the route.
  marker->setName(std::string(g->markerTag) + "_" + std::to_string(++placed_[i]));

  gf::GameObject* step = marker->childByName(kStepChild);
  if (!step) return;
  const gf::Vec3 back = pViejo - at.position();
  // sqrt and the double-precision atan2 round the same under every C
  // library, so the browser build draws the same route (hypotf does not).
  const float length = gf::Vec3{back.x, back.y, 0}.magnitude();
  step->setActive(length > kShortestStep);
  step->setLocalPosition({back.x / 2, back.y / 2, 0});
  const double angle = std::atan2(-static_cast<double>(back.y), -static_cast<double>(back.x));
  step->setRotation(static_cast<float>(angle * 180 / std::numbers::pi));
  if (auto* s = step->get<gf::Sprite>()) s->size.x = length;
}

std::string RouteCursor::positionText(gf::Vec3 p) {
  return "(" + gf::formatNumber(p.x) + ", " + gf::formatNumber(p.y) + ", " + gf::formatNumber(p.z) + ")";
}

}  // namespace routes
