/*
 * Runs the second tutorial on the shared flow: leaving the start panel shows Jiff1 and the
 * obstacle, the route button starts the meal, and Play opens ZonaSpawn. Play before the route
 * button only hides the route cursor, since canPressPlay is still false.
 */
#include "tutorials/Tutorial2.h"

float Tutorial2::tiempo = 60;

void Tutorial2::bind(gf::ClassBinder<Tutorial2>& b) {
  bindShared(b);
  GF_FIELD(b, collhink);
  GF_FIELD(b, obstaculo);
  GF_FIELD(b, negarDrag);
  GF_FIELD(b, SfxAmbiente);
  GF_FIELD(b, ZonaSpawn);
  GF_OP(b, OnSiguienteExi);
  GF_OP(b, OnMozo);
  GF_STATIC(b, tiempo);
}

void Tutorial2::onStart() { beginTutorial(); }

void Tutorial2::onUpdate() { showClock(tiempo); }

void Tutorial2::OnPlayStLevel() {
  leaveStartPanel();
  obstaculo.setActive(true);
}

void Tutorial2::OnSiguienteExi() { Jiff1.setActive(false); }

void Tutorial2::OnMozo() { Hick.setActive(true); }

void Tutorial2::OnRouteButton() {
  openRoutePhase(negarDrag, SfxAmbiente);
  // Switched on only here; an empty reference is skipped.
  tutorials::enableCollider(collhink);
}

void Tutorial2::OnPlayButton() { releaseGoblins(ZonaSpawn); }

// Neither way out clicks.
void Tutorial2::OnExitButton() { exitToSelector(game::ResetPoint::Tutorial2Exit); }

void Tutorial2::OnReplayButton() { replayThroughIngame(game::ResetPoint::Tutorial2Replay); }

GF_REGISTER(Tutorial2, "Tutorial2");
