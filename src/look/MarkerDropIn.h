#pragma once
#include "look/Presentation.h"

// A route marker drops onto its tile with a pip as the route is drawn. Every
// marker is a clone, whose start step runs afresh, so each one drops in.
class MarkerDropIn : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<MarkerDropIn>& b);
  void onStart() override;
};
