#include "tutorials/Tutorial3.h"

float Tutorial3::tiempo = 60;

void Tutorial3::bind(gf::ClassBinder<Tutorial3>& b) {
  bindShared(b);
  GF_FIELD(b, Grold);
  GF_FIELD(b, collhink);
  GF_FIELD(b, collgrold);
  GF_FIELD(b, Jiff2);
  GF_FIELD(b, Jiff4);
  GF_FIELD(b, Jiff5);
  GF_FIELD(b, Jiff6);
  GF_FIELD(b, UltimoJiff);
  GF_FIELD(b, NegarDrag);
  GF_FIELD(b, ZonaSpawn);
  GF_FIELD(b, SfxAmbientacion);
  GF_OP(b, Sigui);
  GF_OP(b, Sigui1);
  GF_OP(b, Sigui4);
  GF_OP(b, Sigui5);
  GF_OP(b, Sigui6);
  GF_OP(b, HickMozo);
  GF_OP(b, GroldMozo);
  GF_OP(b, OnUltimoBoton);
  GF_STATIC(b, tiempo);
}

// The clock text is written once, in the default form ("60"); the tutorial
// clock writes its own from then on.
void Tutorial3::onStart() {
  gf::setText(Relojito, gf::formatNumber(tiempo));
  beginTutorial();
}

void Tutorial3::OnPlayStLevel() { leaveStartPanel(); }

namespace {
void next(const gf::ObjRef& from, const gf::ObjRef& to) {
  from.setActive(false);
  to.setActive(true);
}
}  // namespace

void Tutorial3::Sigui() { next(Jiff1, Jiff2); }
void Tutorial3::Sigui1() { next(Jiff2, Jiff4); }
void Tutorial3::Sigui4() { next(Jiff4, Jiff5); }
void Tutorial3::Sigui5() { next(Jiff5, Jiff6); }
// The end of the chain: no panel of it is left.
void Tutorial3::Sigui6() { Jiff6.setActive(false); }

void Tutorial3::HickMozo() { Hick.setActive(true); }
void Tutorial3::GroldMozo() { Grold.setActive(true); }

void Tutorial3::OnRouteButton() {
  openRoutePhase(NegarDrag, SfxAmbientacion);
  tutorials::enableCollider(collhink);
  tutorials::enableCollider(collgrold);
}

void Tutorial3::OnPlayButton() { releaseGoblins(ZonaSpawn); }

// The scene stays: the final dialogue takes the player on to the menu.
void Tutorial3::OnExitButton() {
  game::applyReset(game::ResetPoint::Tutorial3Exit);
  UltimoJiff.setActive(true);
}

// Nothing is loaded: a tutorial frozen by its outcome runs on.
void Tutorial3::OnReplayButton() {
  setTimeScale(1);
  game::applyReset(game::ResetPoint::Tutorial3Replay);
}

void Tutorial3::OnUltimoBoton() { leaveToMenu(); }

GF_REGISTER(Tutorial3, "Tutorial3");
