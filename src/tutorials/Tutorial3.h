#pragma once

#include "game/resets.h"
#include "tutorials/TutorialFlow.h"

// The third tutorial, "TutoLvl3": a chain of five panels moved on by buttons,
// a second goblin, Grold, and the colliders of both switched on by the route
// button. The countdown the player sees is the tutorial clock's; the exit
// opens the final dialogue, whose button goes back to the main menu, and
// replay only lets time run again. No operation clicks.
class Tutorial3 : public tutorials::TutorialFlow<Tutorial3> {
 public:
  static void bind(gf::ClassBinder<Tutorial3>& b);
  void onStart() override;

  void OnPlayStLevel();
  void Sigui();
  void Sigui1();
  void Sigui4();
  void Sigui5();
  void Sigui6();
  void HickMozo();
  void GroldMozo();
  void OnRouteButton();
  void OnPlayButton();
  void OnExitButton();
  void OnReplayButton();
  void OnUltimoBoton();

  gf::ObjRef Grold;  // shown by a button of the tutorial
  gf::CompRef<gf::Collider> collhink, collgrold;
  gf::ObjRef Jiff2, Jiff4, Jiff5, Jiff6;
  gf::ObjRef UltimoJiff;  // the final dialogue
  gf::ObjRef NegarDrag;
  gf::ObjRef ZonaSpawn;
  gf::CompRef<gf::AudioSource> SfxAmbientacion;

  static float tiempo;  // the value this controller writes on the clock once

  static constexpr bool kArrowClicks = false;
  static constexpr game::ResetPoint kStartReset = game::ResetPoint::Tutorial3Start;
};
