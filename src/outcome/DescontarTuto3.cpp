#include "outcome/DescontarTuto3.h"

#include "flow/countdown.h"
#include "game/resets.h"
#include "platform/format.h"

float DescontarTuto3::tiempo = 60;
float DescontarTuto3::tiempoNivel = 0;
float DescontarTuto3::tiempoEnPartida = 0;
float DescontarTuto3::tiempoDesdePlay = 0;
bool DescontarTuto3::activarCronometroGoblinPlay = false;
bool DescontarTuto3::ganado = false;

void DescontarTuto3::bind(gf::ClassBinder<DescontarTuto3>& b) {
  GF_FIELD(b, tiempoAmarillo);
  GF_FIELD(b, tiempoRojo);
  GF_FIELD(b, desempeño_PopUp);
  GF_FIELD(b, Relojito);
  GF_OP(b, OnPlayButton);
  GF_STATIC(b, tiempo);
  GF_STATIC(b, tiempoNivel);
  GF_STATIC(b, tiempoEnPartida);
  GF_STATIC(b, tiempoDesdePlay);
  GF_STATIC(b, activarCronometroGoblinPlay);
  GF_STATIC(b, ganado);
}

void DescontarTuto3::onStart() {
  // Every run of a tutorial starts at 60, also after one that ran out, and
  // with a play clock that an earlier run left running put back to 0.
  game::applyReset(game::ResetPoint::TutorialClockStart);
  gf::setText(Relojito, gf::formatNumber(tiempo));
  tiempoAmarillo = tiempoNivel * 0.5f;
  tiempoRojo = tiempoNivel * 0.25f;
}

void DescontarTuto3::onUpdate() {
  if (ganado) return;
  const float d = dt();
  tiempo -= d;
  flow::Countdown::show(Relojito, tiempo, tiempoAmarillo, tiempoRojo);
  if (activarCronometroGoblinPlay) tiempoDesdePlay += d;
  if (tiempo > 0) return;
  // Run out: the results stay up and time stays frozen. The step repeats in
  // every frozen frame; its line is written once per freeze, not per frame.
  if (timeScale() != 0) log("Paro");
  setTimeScale(0);
  desempeño_PopUp.setActive(true);
}

void DescontarTuto3::OnPlayButton() { activarCronometroGoblinPlay = true; }

GF_REGISTER(DescontarTuto3, "DescontarTuto3");
