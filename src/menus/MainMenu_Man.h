#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// The main menu. Its audio toggles keep their state for the whole run.
class MainMenu_Man : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<MainMenu_Man>& b);

  static std::int32_t contS;  // sound-effects toggle: 0 on, 1 off
  static std::int32_t contM;  // music toggle: 0 on, 1 off
};
