/*
 * Shows BotonPlay together with a timed panel change; TimedStep's onUpdate decides when effects
 * runs.
 */
#include "tutorials/Cambio6.h"

void Cambio6::bind(gf::ClassBinder<Cambio6>& b) {
  GF_FIELD(b, Jiff10);
  GF_FIELD(b, Jiff11);
  GF_FIELD(b, BotonPlay);
  bindTimer(b);
}

void Cambio6::effects() {
  Jiff10.setActive(false);
  Jiff11.setActive(true);
  BotonPlay.setActive(true);
}

GF_REGISTER(Cambio6, "Cambio6");
