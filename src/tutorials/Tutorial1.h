#pragma once

#include "platform/behaviour.h"

// Tutorial 1's flow. The value on its clock outlives the scene.
class Tutorial1 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Tutorial1>& b);

  static float tiempo;
};
