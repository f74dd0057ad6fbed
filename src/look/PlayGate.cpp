#include "look/PlayGate.h"

#include "flow/UI_Ingame_Manager.h"
#include "look/PressFeedback.h"

namespace {

gf::Color times(gf::Color a, gf::Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

void PlayGate::bind(gf::ClassBinder<PlayGate>& b) {
  GF_FIELD(b, flow);
  GF_FIELD(b, hint);
  GF_FIELD(b, refusalSound);
  GF_FIELD(b, hintSeconds);
  GF_FIELD(b, atenuado);
  GF_OP(b, OnPress);
}

bool PlayGate::refused() const {
  const gf::GameObject* o = flow.get();
  const auto* flow = o ? o->get<UI_Ingame_Manager>() : nullptr;
  return flow && flow->playRefused();
}

void PlayGate::onStart() {
  if (const auto* i = sibling<gf::Image>()) image_ = i->color;
  if (const auto* t = sibling<gf::Text>()) text_ = t->color;
  hint.setActive(false);
}

void PlayGate::onUpdate() {
  // A tutorial's Play button carries this too, unwired: its look is its own.
  if (!flow) return;
  const bool dim = refused();
  if (auto* i = sibling<gf::Image>()) i->color = dim ? times(image_, atenuado) : image_;
  if (auto* t = sibling<gf::Text>()) t->color = dim ? times(text_, atenuado) : text_;
  // Gone as soon as a route makes Play possible, or when its time is up.
  if (hintLeft_ > 0) hintLeft_ = dim ? hintLeft_ - dt() : 0;
  hint.setActive(hintLeft_ > 0);
}

void PlayGate::OnPress() {
  if (!refused()) {
    if (auto* feedback = sibling<PressFeedback>()) feedback->OnPress();
    return;
  }
  playEffect(refusalSound);
  hintLeft_ = hintSeconds;
  hint.setActive(true);
}

GF_REGISTER(PlayGate, "PlayGate");
