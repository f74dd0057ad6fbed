#pragma once

#include "game/resets.h"
#include "tutorials/TutorialFlow.h"

// The first tutorial, "TutoLvl1": a sequence of dialogue panels moved on by
// its buttons, by the timed steps (Cambio2 ...) and by the route reaching the
// contact steps, over a level with one goblin. Its clock shows 60 and never
// runs; Hink's walk into the zone of CambioScena leads on to the second.
class Tutorial1 : public tutorials::TutorialFlow<Tutorial1> {
 public:
  static void bind(gf::ClassBinder<Tutorial1>& b);
  void onStart() override;
  void onUpdate() override;

  void OnPlayStLevel();
  void OnSiguiente();
  void OnSiguiente2();
  void OnRouteButton();
  void HickMozo();
  void OnUltimo();
  void OnPlayButton();
  void OnExitButton();
  void OnReplayButton();

  gf::ObjRef Jiff2, Jiff3, Jiff4, Jiff5, Jiff7, Jiff8;
  gf::ObjRef MarcoTimer;  // the frame around the clock
  gf::ObjRef negarDrag;
  gf::ObjRef BotonRuta;
  gf::ObjRef Mesas;  // the tables to place
  gf::ObjRef MesaIdle1, MesaIdle2;
  gf::CompRef<gf::AudioSource> SfxAmbientacion;
  gf::ObjRef Dialogo;  // the dialogue area, hidden by Play
  gf::ObjRef Mozos;    // the waiters
  gf::ObjRef ZonaSalida;

  static float tiempo;  // the value on the clock; it outlives the scene

  static constexpr bool kArrowClicks = true;
  static constexpr game::ResetPoint kStartReset = game::ResetPoint::Tutorial1Start;
};
