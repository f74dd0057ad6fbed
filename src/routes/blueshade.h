#pragma once
#include "platform/behaviour.h"

// On Hink's marker template: every blue marker cloned from it, or from a
// marker cloned from it, is tagged "BlueShade" when it is created.
class blueshade : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<blueshade>& b);
  void onCreated() override;
};
