#pragma once
#include "platform/behaviour.h"

// The diners of the dining scene: when the meal begins they sit down at every
// table the player placed, as children of the scene, so they leave with it.
class Diners : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Diners>& b);
  void onStart() override;

  gf::TemplateRef smallTableDiners;   // the diners of a small table
  gf::TemplateRef mediumTableDiners;  // of a medium one
};
