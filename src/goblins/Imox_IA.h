#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Imox's walker. Its measurements are shared: the flow controller runs its
// clock and the outcome reads them.
class Imox_IA : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Imox_IA>& b);

  static std::int32_t distanciaImox;  // route length in cells, written at the first step
  static float tiempoImox;            // seconds walked in this level
  static bool stopImox;               // reached the exit zone
};
