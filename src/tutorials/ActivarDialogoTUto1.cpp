/*
 * Swaps a group of objects for one dialogue when something tagged as Hink's marker enters the
 * trigger.
 */
#include "tutorials/ActivarDialogoTUto1.h"

#include "game/goblins.h"

void ActivarDialogoTUto1::bind(gf::ClassBinder<ActivarDialogoTUto1>& b) {
  GF_FIELD(b, Jiff8);
  GF_FIELD(b, MesaIdle1);
  GF_FIELD(b, MesaIdle2);
  GF_FIELD(b, BotonRuta);
  GF_FIELD(b, MarcoTiempo);
  GF_FIELD(b, Mozos);
}

void ActivarDialogoTUto1::onTriggerBegin(const gf::Contact& c) {
  // Other tags change nothing; a further marker repeats the same switches, which matters only if
  // something was switched back meanwhile.
  if (c.other.tag() != game::goblin(game::Goblin::Hink).markerTag) return;
  Jiff8.setActive(true);
  for (const gf::ObjRef* o : {&MesaIdle1, &MesaIdle2, &BotonRuta, &MarcoTiempo, &Mozos}) o->setActive(false);
}

GF_REGISTER(ActivarDialogoTUto1, "ActivarDialogoTUto1");
