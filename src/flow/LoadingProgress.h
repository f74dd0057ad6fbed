#pragma once

#include "platform/behaviour.h"

// The loading screen's bar and percentage: how far the scene being loaded
// in the background has been built. A load that was refused hides the screen
// again, so that the scene under it stays playable.
class LoadingProgress : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<LoadingProgress>& b);
  void onUpdate() override;

  gf::CompRef<gf::UIRect> bar;  // grows from 0 to fullWidth
  float fullWidth = 0;
  gf::CompRef<gf::Text> label;  // "Cargando… 40%"
};
