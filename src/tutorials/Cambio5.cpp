/*
 * Replaces one dialogue object with the next once the inherited timer runs out.
 */
#include "tutorials/Cambio5.h"

void Cambio5::bind(gf::ClassBinder<Cambio5>& b) {
  GF_FIELD(b, Jiff9);
  GF_FIELD(b, Jiff10);
  bindTimer(b);
}

void Cambio5::effects() {
  Jiff9.setActive(false);
  Jiff10.setActive(true);
}

GF_REGISTER(Cambio5, "Cambio5");
