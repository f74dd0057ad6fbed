/*
 * Notes at creation whether the tag was "Unlock"; later picks retag the button, so this remembered
 * value is what tells a picked goblin from one never offered.
 */
#include "routes/BotonPJ.h"

#include "game/tags.h"

void BotonPJ::bind(gf::ClassBinder<BotonPJ>& b) {
  GF_FIELD(b, candado);
  GF_FIELD(b, elegido);
  GF_FIELD(b, colorBloqueado);
  GF_FIELD(b, ofrecido);
}

void BotonPJ::onCreated() { ofrecido = self().tag() == game::kUnlocked; }

void BotonPJ::onUpdate() {
  const bool locked = self().tag() == game::kLocked;
  candado.setActive(locked && !ofrecido);
  elegido.setActive(locked && ofrecido);
  if (auto* face = sibling<gf::Image>()) face->color = locked && !ofrecido ? colorBloqueado : gf::Color{};
}

GF_REGISTER(BotonPJ, "BotonPJ");
