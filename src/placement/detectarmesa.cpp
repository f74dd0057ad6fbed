/*
 * Keeps `coltra` active and `col` inactive on each step a table overlaps this object's trigger,
 * and swaps them back when a table leaves.
 */
#include "placement/detectarmesa.h"

#include "game/tags.h"

void detectarmesa::bind(gf::ClassBinder<detectarmesa>& b) {
  GF_FIELD(b, col);
  GF_FIELD(b, coltra);
}

void detectarmesa::onTriggerStay(const gf::Contact& c) {
  if (!game::isTable(c.other.tag())) return;
  col.setActive(false);
  coltra.setActive(true);
}

void detectarmesa::onTriggerEnd(const gf::Contact& c) {
  if (!game::isTable(c.other.tag())) return;
  col.setActive(true);
  coltra.setActive(false);
}

GF_REGISTER(detectarmesa, "detectarmesa");
