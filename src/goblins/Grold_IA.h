#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Grold's walker. Its measurements are shared: the flow controller runs its
// clock and the outcome reads them.
class Grold_IA : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Grold_IA>& b);

  static std::int32_t distanciaGrold;  // route length in cells, written at the first step
  static float tiempoGrold;            // seconds walked in this level
  static bool stopGrold;               // reached the exit zone
};
