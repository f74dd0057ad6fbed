#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Hink's walker. Its measurements are shared: the flow controller runs its
// clock and the outcome reads them.
class Hink_IA : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Hink_IA>& b);

  static std::int32_t distanciaHink;  // route length in cells, written at the first step
  static float tiempoHink;            // seconds walked in this level
  static bool stopHink;               // reached the exit zone
};
