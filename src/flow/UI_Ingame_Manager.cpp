#include "flow/UI_Ingame_Manager.h"

#include "flow/TimePages.h"
#include "flow/countdown.h"
#include "game/levels.h"
#include "game/goblins.h"
#include "game/names.h"
#include "game/order.h"
#include "game/resets.h"
#include "goblins/PjComponentController.h"
#include "placement/pGrilla.h"
#include "platform/format.h"

// The countdown: it falls towards 0 while the four clocks below it count up. TiemposNiveles writes
// it when a catalogued level starts.
float UI_Ingame_Manager::tiempo = 0;
float UI_Ingame_Manager::tiempoNivel = 0;
float UI_Ingame_Manager::tiempoEnPartida = 0;
float UI_Ingame_Manager::tiempoDesdeRuta = 0;
float UI_Ingame_Manager::tiempoDesdePlay = 0;
bool UI_Ingame_Manager::activarCronometroGoblinRuta = false;
bool UI_Ingame_Manager::activarCronometroGoblinPlay = false;
bool UI_Ingame_Manager::activarTiempoGeneral = false;

namespace {

// "Switched off" means a source that is there and disabled; a missing one
// switches nothing.
bool switchedOff(const gf::CompRef<gf::AudioSource>& a) { return a.get() && !gf::audioEnabled(a); }

void show(const gf::ObjRef& o, bool on) { o.setActive(on); }

}  // namespace

void UI_Ingame_Manager::bind(gf::ClassBinder<UI_Ingame_Manager>& b) {
  // This order places the controller after TiemposNiveles, so that onStart reads the new level's
  // countdown and not the previous one's.
  b.order(game::order::kFlowController);
  GF_FIELD(b, routeManager);
  GF_FIELD(b, tiempoAmarillo);
  GF_FIELD(b, tiempoRojo);
  GF_FIELD(b, Relojito);
  GF_FIELD(b, canPressPlay);
  GF_FIELD(b, contFlechaT);
  GF_FIELD(b, tiempoTotal);
  GF_FIELD(b, tiempoCrearRuta);
  GF_FIELD(b, tiempoUbicarDrag);
  GF_FIELD(b, CapaST);
  GF_FIELD(b, Pop_UpPausa);
  GF_FIELD(b, ButtonSFX);
  GF_FIELD(b, MusicMenu);
  GF_FIELD(b, MusicET1);
  GF_FIELD(b, ButtonSonud);
  GF_FIELD(b, MusicMenu_);
  GF_FIELD(b, ButtonSFX_Ingame);
  GF_FIELD(b, ButtonMusic_Ingame);
  GF_FIELD(b, contM);
  GF_FIELD(b, contS);
  GF_FIELD(b, negarDrag);
  GF_FIELD(b, playPauseFirstTime);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbientacion);
  GF_FIELD(b, SfxContainer);
  GF_FIELD(b, PantallaCarga);
  GF_FIELD(b, DerrotaS);
  GF_FIELD(b, condicion2);
  GF_FIELD(b, SFXderrota);
  GF_FIELD(b, ZonaSalida);
  GF_FIELD(b, PasoEjecucion);
  GF_FIELD(b, banderaParaTiempoTotal);
  GF_OP(b, OnPlayStLevel);
  GF_OP(b, OnRouteButton);
  GF_OP(b, OnPlayButton);
  GF_OP(b, OnClickPause);
  GF_OP(b, OnClickReanu);
  GF_OP(b, OnClickSFX);
  GF_OP(b, OnClickMusic);
  GF_OP(b, OnSigTime);
  GF_OP(b, OnReplayButton);
  GF_OP(b, NextLVL);
  GF_OP(b, OnExitButton);
  GF_STATIC(b, tiempo);
  GF_STATIC(b, tiempoNivel);
  GF_STATIC(b, tiempoEnPartida);
  GF_STATIC(b, tiempoDesdeRuta);
  GF_STATIC(b, tiempoDesdePlay);
  GF_STATIC(b, activarCronometroGoblinRuta);
  GF_STATIC(b, activarCronometroGoblinPlay);
  GF_STATIC(b, activarTiempoGeneral);
}

// ButtonSFX is empty when the level was opened without passing through the menus, and clicks are
// then silent.
void UI_Ingame_Manager::click() const {
  if (ButtonSFX) gf::play(buttonSfxAudio());
}

void UI_Ingame_Manager::onStart() {
  gf::setText(Relojito, gf::formatNumber(tiempo));
  // The countdown's starting value, its run flag, the goblins' clocks.
  game::applyReset(game::ResetPoint::LevelStart);
  // Taken once, before onUpdate starts lowering tiempo, so both stay fixed fractions of the full
  // countdown: 120 seconds gives 60 and 30.
  tiempoAmarillo = tiempo * 0.5f;
  tiempoRojo = tiempo * 0.25f;

  MusicMenu = find(game::kMenuMusic);
  ButtonSFX = find(game::kClickSound);
  ButtonSonud = ButtonSFX_Ingame;
  MusicMenu_ = ButtonMusic_Ingame;

  // The persistent sound objects exist only when the level was reached from
  // the menus; then the level waits on its start panel.
  if (ButtonSFX) {
    show(CapaST, true);
    // Holds the level until OnPlayStLevel sets the scale back to 1 and starts the total clock.
    setTimeScale(0);
    gf::pause(menuMusicAudio());
    // Music muted in the menu stays muted here, because the level's own source follows the menu's.
    if (switchedOff(menuMusicAudio())) gf::setAudioEnabled(MusicET1, false);
  } else {
    setTimeScale(1);
  }
}

void UI_Ingame_Manager::onUpdate() {
  const float d = dt();
  // Lowered before the display and the defeat test, so both see this frame's value.
  if (activarTiempoGeneral) tiempo -= d;
  flow::Countdown::show(Relojito, tiempo, tiempoAmarillo, tiempoRojo);
  if (activarCronometroGoblinRuta) tiempoDesdeRuta += d;
  if (banderaParaTiempoTotal) tiempoDesdePlay += d;

  // A goblin whose stop flag is set keeps its time while the others go on counting.
  if (activarCronometroGoblinPlay)
    for (game::Goblin g : game::byName())
      if (game::GoblinMeasures& m = game::measures(g); !m.stop) m.tiempo += d;

  // tiempo stays at or below 0 once it gets there, so PasoEjecucion lets the defeat happen once;
  // without it the sound would be started again every frame. With 0.01 left and a step of 0.02,
  // tiempo becomes -0.01 and this fires.
  if (tiempo <= 0 && !PasoEjecucion) {
    gf::play(SFXderrota);
    show(DerrotaS, true);
    show(condicion2, true);
    gf::stop(MusicET1);
    PasoEjecucion = true;
    setTimeScale(0);
  }
}

void UI_Ingame_Manager::OnPlayStLevel() {
  gf::play(MusicET1);
  click();
  show(CapaST, false);
  setTimeScale(1);
  banderaParaTiempoTotal = true;
}

void UI_Ingame_Manager::OnRouteButton() {
  show(routeManager, true);
  // OnPlayButton enables the goblins only when this is set.
  canPressPlay = true;
  activarCronometroGoblinRuta = true;
  show(negarDrag, false);
  show(Comiendo, true);
  gf::play(SfxAmbientacion);
  gf::pause(MusicET1);
  pGrilla::tocoRutaa = true;
  click();
}

bool UI_Ingame_Manager::playRefused() const {
  // Before the route button Play does what it always did, and after a Play
  // that sent goblins out the markers they consumed are no reason to refuse.
  if (!canPressPlay || ZonaSalida.activeSelf()) return false;
  // A start door turns into its route's first marker, but a route has a point
  // only once a marker of its colour stands somewhere else.
  for (const game::GoblinRow& g : game::kGoblins)
    for (const gf::GameObject* m : findAllWithTag(g.markerTag))
      if (!m->componentByType(g.doorClass)) return false;
  return true;
}

void UI_Ingame_Manager::OnPlayButton() {
  // The button answers a refused press itself (PlayGate); nothing changes here.
  if (playRefused()) return;
  pGrilla::tocoRutaa = false;
  show(routeManager, false);
  if (canPressPlay) {
    // The goblin activator shares this object and waits, disabled, for Play.
    if (auto* activator = sibling<PjComponentController>()) activator->setEnabled(true);
    show(ZonaSalida, true);
    click();
  }
  activarCronometroGoblinPlay = true;
  activarCronometroGoblinRuta = false;
}

void UI_Ingame_Manager::OnClickPause() {
  setTimeScale(0);
  show(Pop_UpPausa, true);
  click();
  if (switchedOff(menuMusicAudio())) gf::playState(MusicMenu_, game::kMusicOff);
  if (switchedOff(buttonSfxAudio())) gf::playState(ButtonSonud, game::kSfxOff);

  // The first pause brings the toggles in line with what the menu switched off.
  if (!playPauseFirstTime) {
    if (switchedOff(menuMusicAudio())) {
      gf::playState(MusicMenu_, game::kMusicOff);
      gf::setAudioEnabled(MusicET1, false);
      // The counter must match the muted state: from 1, the next OnClickMusic reaches 2 and turns
      // the music on. Left at 0, that click would mute it a second time.
      contM = 1;
    }
    if (switchedOff(buttonSfxAudio())) {
      gf::playState(ButtonSonud, game::kSfxOff);
      contS = 1;
    }
    playPauseFirstTime = true;
  }
}

void UI_Ingame_Manager::OnClickReanu() {
  click();
  setTimeScale(1);
  show(Pop_UpPausa, false);
}

void UI_Ingame_Manager::OnClickSFX() {
  click();
  // A two-step toggle: the first click takes contS from 0 to 1 and mutes, the second takes it from
  // 1 to 2, unmutes and returns it to 0.
  const std::int32_t old = contS++;
  if (old == 0) {
    gf::playState(ButtonSonud, game::kSfxOff);
    gf::setAudioEnabled(buttonSfxAudio(), false);
    show(SfxContainer, false);
  }
  if (contS == 2) {
    gf::playState(ButtonSonud, game::kSfxOn);
    gf::setAudioEnabled(buttonSfxAudio(), true);
    contS = 0;
    show(SfxContainer, true);
  }
}

void UI_Ingame_Manager::OnClickMusic() {
  click();
  const std::int32_t old = contM++;
  if (old == 0) {
    gf::playState(MusicMenu_, game::kMusicOff);
    gf::setAudioEnabled(MusicET1, false);
    gf::setAudioEnabled(menuMusicAudio(), false);
  }
  if (contM == 2) {
    gf::playState(MusicMenu_, game::kMusicOn);
    gf::setAudioEnabled(MusicET1, true);
    // Enabling the menu music starts it (it plays on enable); in a level only
    // the level's own music should sound.
    gf::setAudioEnabled(menuMusicAudio(), true);
    if (ButtonSFX) gf::stop(menuMusicAudio());
    // Comes after the source is enabled again and the menu music is stopped, leaving the level's
    // track as the one playing.
    gf::play(MusicET1);
    contM = 0;
  }
}

void UI_Ingame_Manager::OnSigTime() {
  click();
  flow::nextTimePage(contFlechaT, tiempoTotal, tiempoCrearRuta, tiempoUbicarDrag);
}

void UI_Ingame_Manager::OnReplayButton() {
  click();
  // Replay can be pressed with time stopped by a pause or a defeat.
  setTimeScale(1);
  game::applyReset(game::ResetPoint::LevelReplay);
  // Time runs again while the reload is built, and this scene's total clock
  // would go on counting into the next attempt.
  banderaParaTiempoTotal = false;
  loadSceneAsync(activeScene());
}

void UI_Ingame_Manager::NextLVL() {
  // Runs before the successor is looked up, so the reset is applied even when no level follows.
  game::applyReset(game::ResetPoint::NextLevel);
  const std::string next = game::LevelCatalogue::successor(activeScene());
  // Nothing follows a scene outside the catalogue: no loading screen then,
  // or it would stay up for good.
  if (next.empty()) {
    log("next level: '" + activeScene() + "' is not in the level catalogue");
    return;
  }
  show(PantallaCarga, true);
  loadSceneAsync(next);
}

void UI_Ingame_Manager::OnExitButton() {
  game::applyReset(game::ResetPoint::LevelExit);
  show(PantallaCarga, true);
  if (ButtonSFX) {
    // Picks up the menu music that onStart paused; without the persistent sound objects there is
    // none to resume.
    gf::play(menuMusicAudio());
    click();
  }
  loadSceneAsync(std::string(game::LevelCatalogue::kMainMenu));
}

GF_REGISTER(UI_Ingame_Manager, "UI_Ingame_Manager");
