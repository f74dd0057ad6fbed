#pragma once

#include "platform/behaviour.h"

// Tutorial 3's flow. The value on its clock outlives the scene.
class Tutorial3 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Tutorial3>& b);

  static float tiempo;
};
