#pragma once

#include "platform/behaviour.h"

// The tutorials' own clock: a 60-second countdown that runs whenever time
// does, turns yellow and red as a level's does, and at 0 freezes the tutorial
// on its results panel (no defeat there). It also keeps the play clock that
// the tutorial outcome shows as the goblin's time; the tutorial's Play button
// starts it with `OnPlayButton`, bound next to the tutorial controller's own.
class DescontarTuto3 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<DescontarTuto3>& b);
  void onStart() override;
  void onUpdate() override;

  // Starts the play clock; the outcome stops it when the tutorial is won.
  void OnPlayButton();

  float tiempoAmarillo = 0;
  float tiempoRojo = 0;
  gf::ObjRef desempeño_PopUp;
  gf::CompRef<gf::Text> Relojito;

  static float tiempo;          // countdown
  static float tiempoNivel;     // its starting value
  static float tiempoEnPartida; // countdown used at the tutorial's victory
  static float tiempoDesdePlay; // play clock
  static bool activarCronometroGoblinPlay;
  // The tutorial is won: its countdown stays where it stopped, so that a
  // later time-out cannot stack over the win.
  static bool ganado;
};
