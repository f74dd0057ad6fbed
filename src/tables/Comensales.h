#pragma once
#include "platform/behaviour.h"

// The diners of the dining scene: when the meal begins they sit down at every
// table the player placed, as children of the scene, so they leave with it.
class Comensales : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Comensales>& b);
  void onStart() override;

  gf::TemplateRef comensalesT1;  // the diners of a small table
  gf::TemplateRef comensalesT2;  // of a medium one
};
