#include "look/SharedRoutes.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "game/goblins.h"

namespace {

void nudge(gf::GameObject& marker, gf::Vec3 by) {
  if (auto* s = marker.get<gf::Sprite>()) s->offset = by;
  for (gf::GameObject* step : marker.children())
    if (auto* s = step->get<gf::Sprite>()) s->offset = by;
}

}  // namespace

void SharedRoutes::bind(gf::ClassBinder<SharedRoutes>& b) {
  GF_FIELD(b, spacing);
  GF_FIELD(b, cursor);
}

void SharedRoutes::onUpdate() {
  // Markers are only added while the cursor is on; once Play has sent the
  // goblins out, the pictures stay as they were drawn.
  if (!cursor.activeInHierarchy()) return;
  placed_.clear();
  for (std::size_t g = 0; g < game::kGoblins.size(); ++g)
    for (gf::GameObject* m : findAllWithTag(game::kGoblins[g].markerTag)) {
      const gf::Vec3 p = m->position();  // grid points stand on whole units
      placed_.push_back({std::lround(p.x), std::lround(p.y), g, m});
    }
  // By cell, then goblin: the routes of one cell side by side in the family's order.
  std::sort(placed_.begin(), placed_.end(), [](const Placed& a, const Placed& b) {
    return std::tie(a.x, a.y, a.goblin) < std::tie(b.x, b.y, b.goblin);
  });
  for (std::size_t i = 0; i < placed_.size();) {
    std::size_t end = i, routes = 0;
    for (; end < placed_.size() && placed_[end].x == placed_[i].x && placed_[end].y == placed_[i].y; ++end)
      if (end == i || placed_[end].goblin != placed_[end - 1].goblin) ++routes;
    std::size_t rank = 0;
    for (std::size_t k = i; k < end; ++k) {
      if (k > i && placed_[k].goblin != placed_[k - 1].goblin) ++rank;
      const float along = (static_cast<float>(rank) - static_cast<float>(routes - 1) / 2) * spacing;
      nudge(*placed_[k].marker, {along, 0.0f - along, 0});  // never a "-0"
    }
    i = end;
  }
}

GF_REGISTER(SharedRoutes, "SharedRoutes");
