#include "look/SharedRoutes.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "game/goblins.h"

namespace {

// A cell of the floor: grid points stand on whole units.
using Cell = std::pair<long, long>;
Cell cellOf(gf::Vec3 p) { return {std::lround(p.x), std::lround(p.y)}; }

void nudge(gf::GameObject& marker, gf::Vec3 by) {
  if (auto* s = marker.get<gf::Sprite>()) s->offset = by;
  for (gf::GameObject* step : marker.children())
    if (auto* s = step->get<gf::Sprite>()) s->offset = by;
}

}  // namespace

void SharedRoutes::bind(gf::ClassBinder<SharedRoutes>& b) { GF_FIELD(b, separacion); }

void SharedRoutes::onUpdate() {
  // Per cell, the goblins (in the family's order) whose markers stand there.
  std::map<Cell, std::vector<std::size_t>> routesAt;
  std::vector<std::pair<gf::GameObject*, std::size_t>> markers;
  for (std::size_t g = 0; g < game::kGoblins.size(); ++g)
    for (gf::GameObject* m : findAllWithTag(game::kGoblins[g].markerTag)) {
      markers.emplace_back(m, g);
      std::vector<std::size_t>& here = routesAt[cellOf(m->position())];
      if (here.empty() || here.back() != g) here.push_back(g);
    }
  for (auto& [m, g] : markers) {
    const std::vector<std::size_t>& here = routesAt[cellOf(m->position())];
    float rank = 0;
    for (std::size_t k = 0; k < here.size(); ++k)
      if (here[k] == g) rank = static_cast<float>(k);
    const float along = (rank - static_cast<float>(here.size() - 1) / 2) * separacion;
    nudge(*m, {along, 0.0f - along, 0});  // never a "-0"
  }
}

GF_REGISTER(SharedRoutes, "SharedRoutes");
