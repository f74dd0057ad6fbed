/*
 * Finds the tables by size tag and clones that size's diners at each one's position.
 */
#include "tables/Diners.h"

#include "game/tags.h"

void Diners::bind(gf::ClassBinder<Diners>& b) {
  GF_FIELD(b, smallTableDiners);
  GF_FIELD(b, mediumTableDiners);
}

void Diners::onStart() {
  const gf::ObjRef scene(&self());
  // The tables are looked up only here, so one tagged later gets no diners.
  for (gf::GameObject* t : findAllWithTag(game::kSmallTable)) clone(smallTableDiners, t->position(), 0, scene);
  for (gf::GameObject* t : findAllWithTag(game::kMediumTable)) clone(mediumTableDiners, t->position(), 0, scene);
}

GF_REGISTER(Diners, "Diners");
