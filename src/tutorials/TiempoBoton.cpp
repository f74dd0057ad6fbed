/*
 * Shows one button once TimedStep's count reaches its limit, and hides nothing.
 */
#include "tutorials/TiempoBoton.h"

void TiempoBoton::bind(gf::ClassBinder<TiempoBoton>& b) {
  bindTimer(b);
  GF_FIELD(b, BotonSiguiente);
}

void TiempoBoton::effects() {
  BotonSiguiente.setActive(true);
}

GF_REGISTER(TiempoBoton, "TiempoBoton");
