#include "routes/CreadorRuta.h"

#include <cmath>

#include "game/goblins.h"
#include "game/tags.h"

namespace {
// A frame's move counts along an axis past this, and across it below kStill.
constexpr float kMoved = 0.06f;
constexpr float kStill = 0.01f;
}  // namespace

void CreadorRuta::bind(gf::ClassBinder<CreadorRuta>& b) {
  bindCursor(b, kGoblinsServed);
  GF_FIELD(b, movValido);
  GF_FIELD(b, PrevLocation);
  GF_FIELD(b, Difference);
  GF_FIELD(b, pNuevo);
  GF_FIELD(b, distancia);
  GF_FIELD(b, proximidadValida);
}

void CreadorRuta::onUpdate() {
  followPointer();
  const gf::Vec3 at = self().position();
  Difference = at - PrevLocation;
  PrevLocation = at;
  const float dx = std::abs(Difference.x), dy = std::abs(Difference.y);
  if (dx > kMoved && dy < kStill) {
    movValido = true;
    log("Horizontal válido");
  } else if (dy > kMoved && dx < kStill) {
    movValido = true;
    log("Vertical válido");
  }
  // A frame that is neither keeps the last verdict.
  if (dx > kMoved && dy > kMoved) movValido = false;
}

void CreadorRuta::limpiarPuntos() {
  primerR = true;
  pViejo = {};
  pNuevo = {};
}

void CreadorRuta::onContactBegin(const gf::Contact& c) {
  const std::string t = c.other.tag();
  const gf::Vec3 p = c.other.position();

  if (const game::GoblinRow* g = game::findGoblin(&game::GoblinRow::goblinTag, t);
      g && static_cast<std::size_t>(g->id) < kGoblinsServed) {
    tagActual = g->routeCode;
    limpiarPuntos();
  }

  if (t == game::kTutorialRoutePoint && primerR) {
    pViejo = p;
    pNuevo = p;
    primerR = false;
  }

  if (t == game::kTutorialPoint) {
    pNuevo = p;
    log("pNuevo " + positionText(p));
    distancia = gf::distance(pNuevo, pViejo);
    proximidadValida = distancia <= kLongestStep;
  }

  const bool routePoint = t == game::kTutorialPoint || t == game::kTutorialRoutePoint || t == game::kNextToTable;
  if (!routePoint || !movValido || !proximidadValida) return;
  // The "pg0" point the route stands on is no step. A marker a goblin has
  // walked is retagged "pg0" and keeps the tutorials' collider: under the
  // cursor it would take a marker, the clone another, and so on without end.
  if (t == game::kTutorialPoint && p == pViejo) return;
  if (!tagActual.empty()) placeMarker(tagActual, c.other);
  pViejo = p;
  log("pViejo " + positionText(p));
}

GF_REGISTER(CreadorRuta, "CreadorRuta");
