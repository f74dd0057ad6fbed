#include "placement/pGrilla.h"

#include "game/tags.h"

bool pGrilla::tocoRutaa = false;

void pGrilla::bind(gf::ClassBinder<pGrilla>& b) {
  GF_FIELD(b, tags);
  GF_FIELD(b, colT);
  GF_FIELD(b, col);
  GF_STATIC(b, tocoRutaa);
}

void pGrilla::onCreated() {
  tags = self().tag();
  col = 0;
  colT = 0;
}

void pGrilla::onUpdate() {
  // Two separate checks: the first may leave a tag that the second then sees.
  if (self().tag() == game::kNextToTable && colT == 0) self().setTag(tags);
  if (self().tag() == game::kUnderTable && col == 0) self().setTag(tags);
}

void pGrilla::onTriggerBegin(const gf::Contact& c) {
  // An obstacle takes the point out of the level for good.
  if (c.other.tag() == game::kObstacle) self().setActive(false);
}

void pGrilla::onTriggerStay(const gf::Contact& c) {
  if (game::isTable(c.other.tag())) colT = 1;
}

void pGrilla::onTriggerEnd(const gf::Contact& c) {
  if (game::isTable(c.other.tag())) colT = 0;
}

void pGrilla::onContactBegin(const gf::Contact& c) {
  // Only the table's round collider shows an indicator; the tag is read now.
  if (c.otherShape != gf::ShapeKind::Sphere) return;
  const bool taken = game::isTaken(self().tag());
  if (c.other.tag() == game::kSmallTable) show(taken ? kSmallTaken : kSmallFree, true);
  if (c.other.tag() == game::kMediumTable) show(taken ? kMediumTaken : kMediumFree, true);
}

void pGrilla::onContactStay(const gf::Contact& c) {
  if (game::isTable(c.other.tag())) col = 1;
  if (!tocoRutaa) return;
  hidePlacementIndicators();
  if (c.otherShape != gf::ShapeKind::Sphere) return;
  if (c.other.tag() == game::kMediumTable) show(kMediumFootprint, true);
  if (c.other.tag() == game::kSmallTable) show(kSmallFootprint, true);
}

void pGrilla::onContactEnd(const gf::Contact& c) {
  if (game::isTable(c.other.tag())) col = 0;
  hidePlacementIndicators();
}

void pGrilla::show(std::size_t index, bool on) const {
  if (gf::GameObject* indicator = self().child(index)) indicator->setActive(on);
}

void pGrilla::hidePlacementIndicators() const {
  for (std::size_t i : {kSmallTaken, kSmallFree, kMediumTaken, kMediumFree}) show(i, false);
}

GF_REGISTER(pGrilla, "pGrilla");
