#pragma once
#include <cstdint>

#include "platform/behaviour.h"

// Runs one level from its start to the moment the player leaves it: the
// countdown and its colours, the phases behind the start, route and Play
// buttons, the time-out, pause, the in-level sound toggles, the time pages
// of the results, and replay, next level and exit.
class UI_Ingame_Manager : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<UI_Ingame_Manager>& b);
  void onStart() override;
  void onUpdate() override;

  void OnPlayStLevel();
  void OnRouteButton();
  void OnPlayButton();
  void OnClickPause();
  void OnClickReanu();
  void OnClickSFX();
  void OnClickMusic();
  void OnSigTime();
  void OnReplayButton();
  void NextLVL();
  void OnExitButton();

  // After the route button and before any route has taken a point, Play
  // would send nobody out and lose the level on the spot: it is refused.
  bool playRefused() const;

  gf::ObjRef routeManager;
  float tiempoAmarillo = 0;
  float tiempoRojo = 0;
  gf::CompRef<gf::Text> Relojito;
  bool canPressPlay = false;
  std::int32_t contFlechaT = 0;
  gf::ObjRef tiempoTotal;
  gf::ObjRef tiempoCrearRuta;
  gf::ObjRef tiempoUbicarDrag;
  gf::ObjRef CapaST;
  gf::ObjRef Pop_UpPausa;
  gf::ObjRef ButtonSFX;
  gf::ObjRef MusicMenu;
  gf::CompRef<gf::AudioSource> MusicET1;
  gf::CompRef<gf::AnimationPlayer> ButtonSonud;
  gf::CompRef<gf::AnimationPlayer> MusicMenu_;
  gf::ObjRef ButtonSFX_Ingame;
  gf::ObjRef ButtonMusic_Ingame;
  std::int32_t contM = 0;
  std::int32_t contS = 0;
  gf::ObjRef negarDrag;
  bool playPauseFirstTime = false;
  gf::ObjRef Comiendo;
  gf::CompRef<gf::AudioSource> SfxAmbientacion;
  gf::ObjRef SfxContainer;
  gf::ObjRef PantallaCarga;
  gf::ObjRef DerrotaS;
  gf::ObjRef condicion2;
  gf::CompRef<gf::AudioSource> SFXderrota;
  gf::ObjRef ZonaSalida;
  bool PasoEjecucion = false;
  bool banderaParaTiempoTotal = false;

  // The level's clocks, shared with the outcome and the dining transition.
  static float tiempo;           // countdown: seconds left
  static float tiempoNivel;      // the countdown's starting value
  static float tiempoEnPartida;  // countdown used when the level was won
  static float tiempoDesdeRuta;  // route clock
  static float tiempoDesdePlay;  // total clock, from the start button
  static bool activarCronometroGoblinRuta;
  static bool activarCronometroGoblinPlay;
  static bool activarTiempoGeneral;

 private:
  void click() const;
  gf::CompRef<gf::AudioSource> buttonSfxAudio() const { return ButtonSFX; }
  gf::CompRef<gf::AudioSource> menuMusicAudio() const { return MusicMenu; }
};
