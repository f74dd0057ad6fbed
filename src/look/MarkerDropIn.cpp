/*
 * Plays the fall and its sound once, from the start step.
 */
#include "look/MarkerDropIn.h"

void MarkerDropIn::bind(gf::ClassBinder<MarkerDropIn>&) {}

void MarkerDropIn::onStart() {
  replay("Cae");
  playEffect("SfxMarcador");
}

GF_REGISTER(MarkerDropIn, "MarkerDropIn");
