#include "menus/Fades.h"

namespace {
constexpr const char* kFadeOut = "Fade Out";
}

void Fades::bind(gf::ClassBinder<Fades>& b) {
  GF_FIELD(b, segSt);
  GF_FIELD(b, segCh);
  GF_FIELD(b, fadeOutOn);
  GF_FIELD(b, scene);
}

void Fades::onUpdate() {
  // Untouched, the fade begins on the first frame that finds more than the
  // wait gone by, and that frame already counts toward the fade.
  if (segSt <= kWait && !fadeOutOn && !pressedThisFrame()) {
    segSt += dt();
  } else {
    if (auto* anim = sibling<gf::AnimationPlayer>()) anim->play(kFadeOut);
    fadeOutOn = true;
  }
  if (fadeOutOn) segCh += dt();
  if (segCh >= kFade) loadScene(scene);
}

GF_REGISTER(Fades, "Fades");
