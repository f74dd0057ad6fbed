/*
 * Binds a panel reference and the base's timer; effects() activates that panel.
 */
#include "tutorials/UltimoJiff.h"

void UltimoJiff::bind(gf::ClassBinder<UltimoJiff>& b) {
  GF_FIELD(b, JiffFinal);
  bindTimer(b);
}

void UltimoJiff::effects() {
  JiffFinal.setActive(true);
}

GF_REGISTER(UltimoJiff, "UltimoJiff");
