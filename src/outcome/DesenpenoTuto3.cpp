/*
 * Counts arrivals in the trigger callback and settles the outcome in onUpdate(), using the
 * ExitCount helpers and the clocks of UI_Ingame_Manager. Both endings set Paso, so later frames
 * stop at the check.
 */
#include "outcome/DesenpenoTuto3.h"

#include <cmath>

#include "flow/UI_Ingame_Manager.h"

void DesenpenoTuto3::bind(gf::ClassBinder<DesenpenoTuto3>& b) { ExitCount::bind(b); }

void DesenpenoTuto3::onTriggerBegin(const gf::Contact& c) {
  const game::GoblinRow* g = countArrival(c);
  // The count already includes this entry, since countArrival() ran first.
  if (g && g->id == game::Goblin::Hink) log("Hink en la salida: " + std::to_string(GoblinsOnTrigger));
}

void DesenpenoTuto3::onUpdate() {
  lookAround();
  if (!allArrived() || Paso) return;
  if (MesasSucias > 0) {
    lose();
    return;
  }
  using M = UI_Ingame_Manager;
  openPanel();
  M::activarCronometroGoblinRuta = false;
  M::activarCronometroGoblinPlay = false;
  M::tiempoEnPartida = M::tiempoNivel - M::tiempo;
  // Only the shown time loses its sign.
  showResults(M::tiempoDesdePlay, M::tiempoEnPartida, std::abs(M::tiempoEnPartida));
  setTimeScale(0);
  Paso = true;
}

GF_REGISTER(DesenpenoTuto3, "DesenpenoTuto3");
