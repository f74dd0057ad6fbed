#pragma once

#include "platform/behaviour.h"

// Tutorial 2's flow. The value on its clock outlives the scene.
class Tutorial2 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Tutorial2>& b);

  static float tiempo;
};
