#pragma once

#include "game/resets.h"
#include "tutorials/TutorialFlow.h"

// The second tutorial, "TutoLvl2": one dialogue panel, an obstacle that shows
// with it, Hink's collider switched on by the route button so that the route
// can start by touching him, and a zone of its own opened by Play. Hink's walk
// into the zone of Scena2 leads on to the third.
class Tutorial2 : public tutorials::TutorialFlow<Tutorial2> {
 public:
  static void bind(gf::ClassBinder<Tutorial2>& b);
  void onStart() override;
  void onUpdate() override;

  void OnPlayStLevel();
  void OnSiguienteExi();
  void OnMozo();
  void OnRouteButton();
  void OnPlayButton();
  void OnExitButton();
  void OnReplayButton();

  gf::CompRef<gf::Collider> collhink;
  gf::ObjRef obstaculo;  // shown with the first panel
  gf::ObjRef negarDrag;
  gf::CompRef<gf::AudioSource> SfxAmbiente;
  gf::ObjRef ZonaSpawn;

  static float tiempo;  // the value on the clock; it outlives the scene

  static constexpr bool kArrowClicks = true;
  static constexpr game::ResetPoint kStartReset = game::ResetPoint::Tutorial2Start;
};
