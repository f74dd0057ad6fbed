/*
 * Shows a dialogue when contact begins with something tagged as Hink's marker; other tags are
 * ignored.
 */
#include "tutorials/LLegadaDialogo.h"

#include "game/goblins.h"

void LLegadaDialogo::bind(gf::ClassBinder<LLegadaDialogo>& b) { GF_FIELD(b, Jiff7); }

void LLegadaDialogo::onContactBegin(const gf::Contact& c) {
  if (c.other.tag() == game::goblin(game::Goblin::Hink).markerTag) Jiff7.setActive(true);
}

GF_REGISTER(LLegadaDialogo, "LLegadaDialogo");
