#pragma once

#include "platform/behaviour.h"

// The loading screen's bar and percentage: how far the scene being loaded
// in the background has been built.
class LoadingProgress : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<LoadingProgress>& b);
  void onUpdate() override;

  gf::CompRef<gf::UIRect> barra;  // grows from 0 to anchoTotal
  float anchoTotal = 0;
  gf::CompRef<gf::Text> texto;    // "Cargando… 40%"
};
