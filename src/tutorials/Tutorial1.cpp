/*
 * Drives the first tutorial through button operations that swap dialogue panels, on top of the
 * steps shared in TutorialFlow. OnRouteButton opens the meal and sets canPressPlay, and
 * OnPlayButton releases the goblins only after that. Meanwhile onUpdate rewrites the clock and
 * ties Jiff7 to the dining scene on each frame.
 */
#include "tutorials/Tutorial1.h"

float Tutorial1::tiempo = 60;

void Tutorial1::bind(gf::ClassBinder<Tutorial1>& b) {
  bindShared(b);
  GF_FIELD(b, Jiff2);
  GF_FIELD(b, Jiff3);
  GF_FIELD(b, Jiff4);
  GF_FIELD(b, Jiff5);
  GF_FIELD(b, Jiff7);
  GF_FIELD(b, Jiff8);
  GF_FIELD(b, MarcoTimer);
  GF_FIELD(b, negarDrag);
  GF_FIELD(b, BotonRuta);
  GF_FIELD(b, Mesas);
  GF_FIELD(b, MesaIdle1);
  GF_FIELD(b, MesaIdle2);
  GF_FIELD(b, SfxAmbientacion);
  GF_FIELD(b, Dialogo);
  GF_FIELD(b, Mozos);
  GF_FIELD(b, ZonaSalida);
  GF_OP(b, OnSiguiente);
  GF_OP(b, OnSiguiente2);
  GF_OP(b, HickMozo);
  GF_OP(b, OnUltimo);
  GF_STATIC(b, tiempo);
}

void Tutorial1::onStart() { beginTutorial(); }

void Tutorial1::onUpdate() {
  // Jiff7 belongs to the meal: it is seen only while the dining scene is.
  if (!Comiendo.activeInHierarchy()) Jiff7.setActive(false);
  // Nothing here lowers tiempo, so a value of 60 is written as 60 on every frame.
  showClock(tiempo);
}

void Tutorial1::OnPlayStLevel() { leaveStartPanel(); }

void Tutorial1::OnSiguiente() {
  Jiff1.setActive(false);
  Jiff2.setActive(true);
  MarcoTimer.setActive(true);
}

void Tutorial1::OnSiguiente2() {
  Jiff2.setActive(false);
  Jiff3.setActive(true);
  Mesas.setActive(true);
  MesaIdle1.setActive(true);
  MesaIdle2.setActive(true);
}

void Tutorial1::OnRouteButton() {
  openRoutePhase(negarDrag, SfxAmbientacion);
  Jiff4.setActive(true);
  Jiff5.setActive(false);
}

void Tutorial1::HickMozo() {
  Hick.setActive(true);
  Jiff4.setActive(false);
  // This lasts only while Comiendo is active; otherwise the next onUpdate hides Jiff7 again.
  Jiff7.setActive(true);
  BotonRuta.setActive(true);
  routeManager.setActive(true);
}

void Tutorial1::OnUltimo() {
  Jiff7.setActive(false);
  Jiff8.setActive(true);
}

void Tutorial1::OnPlayButton() {
  Dialogo.setActive(false);
  // These objects show even if the route button was not pressed; only releaseGoblins checks that.
  for (const gf::ObjRef* o : {&BotonRuta, &MarcoTimer, &MesaIdle1, &MesaIdle2, &Mozos}) o->setActive(true);
  releaseGoblins(ZonaSalida);
}

void Tutorial1::OnExitButton() {
  click();
  exitToSelector(game::ResetPoint::Tutorial1Exit);
}

void Tutorial1::OnReplayButton() {
  click();
  replayThroughIngame(game::ResetPoint::Tutorial1Replay);
}

GF_REGISTER(Tutorial1, "Tutorial1");
