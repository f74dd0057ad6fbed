/*
 * Ends the meal from a timer; the effects repeat on later frames unless hiding Comiendo or Jiff7
 * also deactivates the step.
 */
#include "tutorials/Cambio7.h"

void Cambio7::bind(gf::ClassBinder<Cambio7>& b) {
  bindTimer(b);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbientacion);
  bindDirtyTables(b);
  GF_FIELD(b, MusicaEta);
  GF_FIELD(b, Jiff7);
  GF_FIELD(b, Jiff4);
  GF_FIELD(b, Mozos);
}

void Cambio7::effects() {
  Jiff4.setActive(true);
  Mozos.setActive(true);
  Comiendo.setActive(false);
  gf::stop(SfxAmbientacion);
  showDirtyTables();
  gf::play(MusicaEta);
  Jiff7.setActive(false);
}

GF_REGISTER(Cambio7, "Cambio7");
