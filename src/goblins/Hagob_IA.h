#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Hagob's walker. Its measurements are shared: the flow controller runs its
// clock and the outcome reads them.
class Hagob_IA : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Hagob_IA>& b);

  static std::int32_t distanciaHagob;  // route length in cells, written at the first step
  static float tiempoHagob;            // seconds walked in this level
  static bool stopHagob;               // reached the exit zone
};
