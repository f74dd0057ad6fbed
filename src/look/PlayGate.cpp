#include "look/PlayGate.h"

#include "flow/UI_Ingame_Manager.h"
#include "look/PressFeedback.h"

namespace {

gf::Color times(gf::Color a, gf::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void PlayGate::bind(gf::ClassBinder<PlayGate>& b) {
  GF_FIELD(b, flujo);
  GF_FIELD(b, aviso);
  GF_FIELD(b, rechazo);
  GF_FIELD(b, avisoSegundos);
  GF_FIELD(b, atenuado);
  GF_OP(b, OnPress);
}

bool PlayGate::refused() const {
  const gf::GameObject* o = flujo.get();
  const auto* flow = o ? o->get<UI_Ingame_Manager>() : nullptr;
  return flow && flow->playRefused();
}

void PlayGate::onStart() {
  if (const auto* i = sibling<gf::Image>()) image_ = i->color;
  if (const auto* t = sibling<gf::Text>()) text_ = t->color;
  aviso.setActive(false);
}

void PlayGate::onUpdate() {
  // A tutorial's Play button carries this too, unwired: its look is its own.
  if (!flujo) return;
  const bool dim = refused();
  if (auto* i = sibling<gf::Image>()) i->color = dim ? times(image_, atenuado) : image_;
  if (auto* t = sibling<gf::Text>()) t->color = dim ? times(text_, atenuado) : text_;
  // Gone as soon as a route makes Play possible, or when its time is up.
  if (avisoQueda_ > 0) avisoQueda_ = dim ? avisoQueda_ - dt() : 0;
  aviso.setActive(avisoQueda_ > 0);
}

void PlayGate::OnPress() {
  if (!refused()) {
    if (auto* feedback = sibling<PressFeedback>()) feedback->OnPress();
    return;
  }
  playEffect(rechazo);
  avisoQueda_ = avisoSegundos;
  aviso.setActive(true);
}

GF_REGISTER(PlayGate, "PlayGate");
