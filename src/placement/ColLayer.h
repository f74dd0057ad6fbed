#pragma once
#include "platform/behaviour.h"

// Moves its sprite to drawing order 4 once the game is frozen, and leaves it there.
class ColLayer : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<ColLayer>& b);
  void onUpdate() override;
};
