/*
 * Gives TimedStep its effects: a panel swap that changes nothing when repeated.
 */
#include "tutorials/Cambio3.h"

void Cambio3::bind(gf::ClassBinder<Cambio3>& b) {
  GF_FIELD(b, Jiff7);
  GF_FIELD(b, Jiff8);
  bindTimer(b);
}

void Cambio3::effects() {
  Jiff7.setActive(false);
  Jiff8.setActive(true);
}

GF_REGISTER(Cambio3, "Cambio3");
