/*
 * Keeps a list of the tables whose sphere touches this tile, filled and emptied by the contact
 * callbacks, and in each frame shows the rings if one of those tables is lifted.
 */
#include "look/LiftedTableRings.h"

#include <algorithm>

#include "look/TableLift.h"
#include "placement/pGrilla.h"

void LiftedTableRings::bind(gf::ClassBinder<LiftedTableRings>&) {}

void LiftedTableRings::onContactBegin(const gf::Contact& c) {
  if (c.otherShape == gf::ShapeKind::Sphere && c.other.get<TableLift>()) tables_.emplace_back(&c.other);
}

void LiftedTableRings::onContactEnd(const gf::Contact& c) {
  if (c.otherShape != gf::ShapeKind::Sphere) return;
  auto it = std::find_if(tables_.begin(), tables_.end(), [&](const gf::ObjRef& t) { return t.get() == &c.other; });
  if (it != tables_.end()) tables_.erase(it);
}

void LiftedTableRings::onUpdate() {
  const bool held = std::any_of(tables_.begin(), tables_.end(), [](const gf::ObjRef& t) {
    // A table destroyed while it touched the tile reads as null here and counts as not held.
    const TableLift* lift = t ? t.get()->get<TableLift>() : nullptr;
    return lift && lift->lifted();
  });
  // shown_ starts empty, which equals neither true nor false, so the first frame sets the rings
  // whatever state they were in.
  if (shown_ == held) return;
  shown_ = held;
  for (std::size_t i : {pGrilla::kSmallTaken, pGrilla::kSmallFree, pGrilla::kMediumTaken, pGrilla::kMediumFree})
    if (gf::GameObject* ring = self().child(i))
      if (auto* s = ring->get<gf::Sprite>()) s->setEnabled(held);
}

GF_REGISTER(LiftedTableRings, "LiftedTableRings");
