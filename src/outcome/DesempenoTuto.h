#pragma once
#include "outcome/TutorialPanel.h"

// A tutorial's outcome that ends it the moment Grold walks into its zone,
// whatever tables are left, with the tutorial clock's times. Every entry of
// Grold ends it again; no other goblin counts.
class DesempeñoTuto : public outcome::TutorialPanel {
 public:
  static void bind(gf::ClassBinder<DesempeñoTuto>& b);
  void onTriggerBegin(const gf::Contact& c) override;
};
