#include "routes/RouteManager.h"

#include "game/goblins.h"
#include "game/rules/floor.h"
#include "game/rules/route.h"
#include "game/tags.h"
#include "goblins/GoblinDoor.h"
#include "platform/format.h"

void RouteManager::bind(gf::ClassBinder<RouteManager>& b) {
  bindCursor(b, game::kGoblins.size());
  GF_FIELD(b, boolR);
  GF_FIELD(b, pColor);
  GF_FIELD(b, dPermitida);
  GF_FIELD(b, proximidadValida);
}

void RouteManager::onCreated() {
  RouteCursor::onCreated();
  boolR = false;
}

void RouteManager::onUpdate() { followPointer(); }

void RouteManager::limpiarPuntos(const gf::GameObject& door) {
  primerR = true;
  // A route is measured from its door, so that it begins next to it.
  pViejo = door.position();
}

bool RouteManager::withinStep(gf::Vec3 p) {
  const float d = gf::distance(pViejo, p);
  proximidadValida = d <= dPermitida;
  log(gf::formatNumber(d));
  return proximidadValida;
}

void RouteManager::onContactBegin(const gf::Contact& c) {
  const std::string t = c.other.tag();
  const gf::Vec3 p = c.other.position();

  boolR = rules::blocksRoute(t);

  // The exit door ends a route: its own goblin's only, and only a step from
  // the route's last point. It never begins one.
  if (auto* door = c.other.get<goblins::Door>(); door && door->exit) {
    if (!primerR && tagActual == door->row().routeCode && rules::stepReachesDoor(pViejo, p)) door->take();
    return;
  }

  if (const game::GoblinRow* g = game::findGoblin(&game::GoblinRow::doorTag, t)) {
    tagActual = g->routeCode;
    limpiarPuntos(c.other);
  }

  if (primerR && rules::takesFirstPoint(t, !tagActual.empty())) {
    // Before the first door there is no route to keep near anything.
    if (!tagActual.empty() && !withinStep(p)) return;
    pViejo = p;
    pColor = t;
    primerR = false;
    log("Primera Vuelta");
    log(t == game::kWhitePoint ? "Toma Blanco" : "Toma Negra");
    log(positionText(p));
    return;
  }

  if (boolR || primerR || !rules::takesMarker(pColor, t)) return;
  if (t != pColor) log("El col viejo es distinto al nuevo");
  if (!withinStep(p)) return;
  if (!tagActual.empty()) placeMarker(tagActual, c.other);
  pViejo = p;
  pColor = t;
}

GF_REGISTER(RouteManager, "RouteManager");
