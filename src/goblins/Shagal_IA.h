#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Shagal's walker. Its measurements are shared: the flow controller runs its
// clock and the outcome reads them.
class Shagal_IA : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Shagal_IA>& b);

  static std::int32_t distanciaShagal;  // route length in cells, written at the first step
  static float tiempoShagal;            // seconds walked in this level
  static bool stopShagal;               // reached the exit zone
};
