#include "flow/LoadingProgress.h"

#include <algorithm>

#include "platform/format.h"

void LoadingProgress::bind(gf::ClassBinder<LoadingProgress>& b) {
  GF_FIELD(b, bar);
  GF_FIELD(b, fullWidth);
  GF_FIELD(b, label);
}

void LoadingProgress::onUpdate() {
  // A load that was refused brings nothing: the player gets the scene back.
  if (loadRefused()) {
    self().setActive(false);
    return;
  }
  const float p = std::clamp(loadProgress(), 0.0f, 1.0f);
  if (auto* r = bar.get()) r->w = fullWidth * p;
  gf::setText(label, "Cargando… " + gf::formatF0(p * 100.0f) + "%");
}

GF_REGISTER(LoadingProgress, "LoadingProgress");
