#include "placement/dragNdrop.h"

#include <string>

#include "game/names.h"
#include "game/tags.h"

void dragNdrop::bind(gf::ClassBinder<dragNdrop>& b) {
  GF_FIELD(b, bandera);
  GF_FIELD(b, posF);
  GF_FIELD(b, posI);
  GF_FIELD(b, distance);
  GF_FIELD(b, checker);
  GF_FIELD(b, NegarDrag);
  GF_FIELD(b, objPosition);
}

void dragNdrop::onCreated() {
  checker = false;
  NegarDrag = find(game::kPlacementSwitch);
  posI = self().position();
}

void dragNdrop::onUpdate() {
  // The placement phase is over once the switch goes off. A level without the
  // switch never ends it here, so its tables stay movable.
  gf::GameObject* placing = NegarDrag.get();
  if (placing && !placing->activeInHierarchy()) removeSelf();
}

void dragNdrop::onPointerDrag() {
  const gf::Vec3 screen = pointerScreen();
  const gf::Vec3 w = screenToWorld({screen.x, screen.y, distance});
  objPosition = {w.x, w.y, 0};
  self().setPosition(objPosition);
}

void dragNdrop::onPointerUp() {
  self().setPosition(posF);
  checker = true;
  if (!bandera) {
    self().setPosition(posI);
    checker = false;
  }
}

void dragNdrop::onContactBegin(const gf::Contact& c) {
  if (game::isFreePoint(c.other.tag())) {
    bandera = true;
    posF = c.other.position();
    snapPoint_ = &c.other;
  } else {
    bandera = false;
  }
}

// A placed table picked up again still marks the points on its way; its zone
// reaches a point before its colliders do, so such a drop goes home.
void dragNdrop::onContactStay(const gf::Contact& c) {
  if (checker && game::isFreePoint(c.other.tag())) c.other.setTag(std::string(game::kUnderTable));
}

void dragNdrop::onTriggerStay(const gf::Contact& c) {
  // Never the point the table snaps to: when the table had left that point
  // before the drop, the solid contact begins again in the same step as this
  // overlap goes on, and the point belongs under the table, not next to it
  // (a route could otherwise run through the table).
  if (&c.other == snapPoint_.get()) return;
  if (checker && game::isFreePoint(c.other.tag())) c.other.setTag(std::string(game::kNextToTable));
}

GF_REGISTER(dragNdrop, "dragNdrop");
