/*
 * Swaps Jiff3 for Jiff5 and MarcarRuta, again on every active frame past the limit.
 */
#include "tutorials/Cambio2.h"

void Cambio2::bind(gf::ClassBinder<Cambio2>& b) {
  GF_FIELD(b, MarcarRuta);
  GF_FIELD(b, Jiff3);
  GF_FIELD(b, Jiff5);
  bindTimer(b);
}

void Cambio2::effects() {
  Jiff3.setActive(false);
  Jiff5.setActive(true);
  MarcarRuta.setActive(true);
}

GF_REGISTER(Cambio2, "Cambio2");
