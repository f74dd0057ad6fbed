#include "tutorials/Tutorial2.h"

float Tutorial2::tiempo = 60;

void Tutorial2::bind(gf::ClassBinder<Tutorial2>& b) {
  GF_FIELD(b, routeManager);
  GF_FIELD(b, collhink);
  GF_FIELD(b, desempeño_PopUp);
  GF_FIELD(b, result_PopUp);
  GF_FIELD(b, Relojito);
  GF_FIELD(b, canPressPlay);
  GF_FIELD(b, contFlechaT);
  GF_FIELD(b, tiempoTotal);
  GF_FIELD(b, tiempoCrearRuta);
  GF_FIELD(b, tiempoUbicarDrag);
  GF_FIELD(b, CapaST);
  GF_FIELD(b, ButtonSFX);
  GF_FIELD(b, MusicMenu);
  GF_FIELD(b, MusicET1);
  GF_FIELD(b, Jiff1);
  GF_FIELD(b, obstaculo);
  GF_FIELD(b, negarDrag);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbiente);
  GF_FIELD(b, Hick);
  GF_FIELD(b, ZonaSpawn);
  GF_FIELD(b, ConfirmExit);
  GF_FIELD(b, PantallaCarga);
  GF_OP(b, OnPlayStLevel);
  GF_OP(b, OnSiguienteExi);
  GF_OP(b, OnMozo);
  GF_OP(b, OnRouteButton);
  GF_OP(b, OnPlayButton);
  GF_OP(b, OnExitButton);
  GF_OP(b, OnReplayButton);
  bindSharedOps(b);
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
  tutorials::enableCollider(collhink);
}

void Tutorial2::OnPlayButton() { releaseGoblins(ZonaSpawn); }

// Neither way out clicks.
void Tutorial2::OnExitButton() { exitToSelector(game::ResetPoint::Tutorial2Exit); }

void Tutorial2::OnReplayButton() { replayThroughIngame(game::ResetPoint::Tutorial2Replay); }

GF_REGISTER(Tutorial2, "Tutorial2");
