/*
 * Answers contact with an object tagged as the route cursor and ignores every other contact.
 */
#include "look/DoorOpening.h"

#include "game/tags.h"

void DoorOpening::bind(gf::ClassBinder<DoorOpening>&) {}

void DoorOpening::onContactBegin(const gf::Contact& c) {
  if (c.other.tag() != game::kRouteCursor) return;
  replay("Abre");
  playEffect("SfxPuerta");
}

GF_REGISTER(DoorOpening, "DoorOpening");
