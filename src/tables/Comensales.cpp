/*
 * Looks up the tables by tag once, at start, so a table tagged later gets no diners; each clone
 * takes its table's position, unrotated.
 */
#include "tables/Comensales.h"

#include "game/tags.h"

void Comensales::bind(gf::ClassBinder<Comensales>& b) {
  GF_FIELD(b, comensalesT1);
  GF_FIELD(b, comensalesT2);
}

void Comensales::onStart() {
  const gf::ObjRef scene(&self());
  for (gf::GameObject* t : findAllWithTag(game::kSmallTable)) clone(comensalesT1, t->position(), 0, scene);
  for (gf::GameObject* t : findAllWithTag(game::kMediumTable)) clone(comensalesT2, t->position(), 0, scene);
}

GF_REGISTER(Comensales, "Comensales");
