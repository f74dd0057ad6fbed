/*
 * Turns a dialogue page when TimedStep's count reaches tiempo_End, bringing in MarcoTiempo with
 * it.
 */
#include "tutorials/Cambio4.h"

void Cambio4::bind(gf::ClassBinder<Cambio4>& b) {
  GF_FIELD(b, MarcoTiempo);
  GF_FIELD(b, Jiff8);
  GF_FIELD(b, Jiff9);
  bindTimer(b);
}

void Cambio4::effects() {
  Jiff8.setActive(false);
  Jiff9.setActive(true);
  MarcoTiempo.setActive(true);
}

GF_REGISTER(Cambio4, "Cambio4");
