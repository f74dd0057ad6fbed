#pragma once
#include <cstdint>
#include <string>

#include "platform/behaviour.h"

// The level's outcome controller on the exit zone. The level catalogue hands
// it the compensation; it remembers which level it rated.
class ActivateDesempñeoW : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<ActivateDesempñeoW>& b);

  static std::string nombreNivel;     // progress key of the level just won
  static std::int32_t compensacion;   // added to the space score
};
