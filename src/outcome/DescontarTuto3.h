#pragma once

#include "platform/behaviour.h"

// The tutorials' own clock; the tutorial outcome reads it.
class DescontarTuto3 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<DescontarTuto3>& b);

  static float tiempo;          // countdown
  static float tiempoNivel;     // its starting value
  static float tiempoEnPartida; // countdown used at the tutorial's victory
  static float tiempoDesdePlay; // play clock
  static bool activarCronometroGoblinPlay;
};
