/*
 * Works out padlock and face colour afresh from the tag on each update, so a retagged button needs
 * no further call.
 */
#include "routes/CandadoSeleccion.h"

#include "game/tags.h"

void CandadoSeleccion::bind(gf::ClassBinder<CandadoSeleccion>& b) {
  GF_FIELD(b, candado);
  GF_FIELD(b, colorBloqueado);
}

void CandadoSeleccion::onUpdate() {
  const bool locked = self().tag() == game::kLocked;
  candado.setActive(locked);
  if (auto* face = sibling<gf::Image>()) face->color = locked ? colorBloqueado : gf::Color{};
}

GF_REGISTER(CandadoSeleccion, "CandadoSeleccion");
