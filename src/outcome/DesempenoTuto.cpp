/*
 * Ends a tutorial when Grold enters the zone, freezing time and handing the clock readings of
 * DescontarTuto3 to the results panel.
 */
#include "outcome/DesempenoTuto.h"

#include "game/goblins.h"
#include "outcome/DescontarTuto3.h"

void DesempeñoTuto::bind(gf::ClassBinder<DesempeñoTuto>& b) { TutorialPanel::bind(b); }

void DesempeñoTuto::onTriggerBegin(const gf::Contact& c) {
  if (c.other.tag() != game::goblin(game::Goblin::Grold).goblinTag) return;
  using T = DescontarTuto3;
  openPanel();
  setTimeScale(0);
  T::activarCronometroGoblinPlay = false;
  T::ganado = true;
  // With a start of 60 and 45 left, 15 seconds were used.
  T::tiempoEnPartida = T::tiempoNivel - T::tiempo;
  showResults(T::tiempoDesdePlay, T::tiempoEnPartida, T::tiempoEnPartida);
}

GF_REGISTER(DesempeñoTuto, "DesempeñoTuto");
