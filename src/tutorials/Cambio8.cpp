/*
 * Supplies a timed panel swap; the count pauses while the step is inactive.
 */
#include "tutorials/Cambio8.h"

void Cambio8::bind(gf::ClassBinder<Cambio8>& b) {
  GF_FIELD(b, Jiff6);
  GF_FIELD(b, Jiff7);
  bindTimer(b);
}

void Cambio8::effects() {
  Jiff6.setActive(false);
  Jiff7.setActive(true);
}

GF_REGISTER(Cambio8, "Cambio8");
