#include "flow/UI_Ingame_Manager.h"

#include "game/levels.h"
#include "goblins/Grold_IA.h"
#include "goblins/Hagob_IA.h"
#include "goblins/Hink_IA.h"
#include "goblins/Imox_IA.h"
#include "goblins/Shagal_IA.h"
#include "placement/AlmNumMesas.h"
#include "placement/pGrilla.h"
#include "platform/format.h"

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
  using M = UI_Ingame_Manager;
  b.field("routeManager", &M::routeManager)
      .field("tiempoAmarillo", &M::tiempoAmarillo)
      .field("tiempoRojo", &M::tiempoRojo)
      .field("Relojito", &M::Relojito)
      .field("canPressPlay", &M::canPressPlay)
      .field("contFlechaT", &M::contFlechaT)
      .field("tiempoTotal", &M::tiempoTotal)
      .field("tiempoCrearRuta", &M::tiempoCrearRuta)
      .field("tiempoUbicarDrag", &M::tiempoUbicarDrag)
      .field("CapaST", &M::CapaST)
      .field("Pop_UpPausa", &M::Pop_UpPausa)
      .field("ButtonSFX", &M::ButtonSFX)
      .field("MusicMenu", &M::MusicMenu)
      .field("MusicET1", &M::MusicET1)
      .field("ButtonSonud", &M::ButtonSonud)
      .field("MusicMenu_", &M::MusicMenu_)
      .field("ButtonSFX_Ingame", &M::ButtonSFX_Ingame)
      .field("ButtonMusic_Ingame", &M::ButtonMusic_Ingame)
      .field("contM", &M::contM)
      .field("contS", &M::contS)
      .field("negarDrag", &M::negarDrag)
      .field("playPauseFirstTime", &M::playPauseFirstTime)
      .field("Comiendo", &M::Comiendo)
      .field("SfxAmbientacion", &M::SfxAmbientacion)
      .field("SfxContainer", &M::SfxContainer)
      .field("PantallaCarga", &M::PantallaCarga)
      .field("DerrotaS", &M::DerrotaS)
      .field("condicion2", &M::condicion2)
      .field("SFXderrota", &M::SFXderrota)
      .field("ZonaSalida", &M::ZonaSalida)
      .field("PasoEjecucion", &M::PasoEjecucion)
      .field("banderaParaTiempoTotal", &M::banderaParaTiempoTotal)
      .op("OnPlayStLevel", &M::OnPlayStLevel)
      .op("OnRouteButton", &M::OnRouteButton)
      .op("OnPlayButton", &M::OnPlayButton)
      .op("OnClickPause", &M::OnClickPause)
      .op("OnClickReanu", &M::OnClickReanu)
      .op("OnClickSFX", &M::OnClickSFX)
      .op("OnClickMusic", &M::OnClickMusic)
      .op("OnSigTime", &M::OnSigTime)
      .op("OnReplayButton", &M::OnReplayButton)
      .op("NextLVL", &M::NextLVL)
      .op("OnExitButton", &M::OnExitButton)
      .statik("tiempo", &M::tiempo)
      .statik("tiempoNivel", &M::tiempoNivel)
      .statik("tiempoEnPartida", &M::tiempoEnPartida)
      .statik("tiempoDesdeRuta", &M::tiempoDesdeRuta)
      .statik("tiempoDesdePlay", &M::tiempoDesdePlay)
      .statik("activarCronometroGoblinRuta", &M::activarCronometroGoblinRuta)
      .statik("activarCronometroGoblinPlay", &M::activarCronometroGoblinPlay)
      .statik("activarTiempoGeneral", &M::activarTiempoGeneral);
}

void UI_Ingame_Manager::click() const {
  if (ButtonSFX) gf::play(buttonSfxAudio());
}

void UI_Ingame_Manager::clearLevelClocks() {
  tiempoNivel = 0;
  tiempoEnPartida = 0;
  tiempoDesdeRuta = 0;
  tiempoDesdePlay = 0;
  activarCronometroGoblinRuta = false;
  activarCronometroGoblinPlay = false;
  activarTiempoGeneral = false;
}

void UI_Ingame_Manager::onStart() {
  gf::setText(Relojito, gf::formatNumber(tiempo));
  tiempoNivel = tiempo;
  tiempoAmarillo = tiempo * 0.5f;
  tiempoRojo = tiempo * 0.25f;

  MusicMenu = find("MusicMenu");
  ButtonSFX = find("ButtonSfx");
  ButtonSonud = ButtonSFX_Ingame;
  MusicMenu_ = ButtonMusic_Ingame;

  activarTiempoGeneral = true;

  // The persistent sound objects exist only when the level was reached from
  // the menus; then the level waits on its start panel.
  if (ButtonSFX) {
    show(CapaST, true);
    setTimeScale(0);
    gf::pause(menuMusicAudio());
    if (switchedOff(menuMusicAudio())) gf::setAudioEnabled(MusicET1, false);
  } else {
    setTimeScale(1);
  }

  Grold_IA::tiempoGrold = 0;
  Hagob_IA::tiempoHagob = 0;
  Hink_IA::tiempoHink = 0;
  Imox_IA::tiempoImox = 0;
  Shagal_IA::tiempoShagal = 0;
  Grold_IA::stopGrold = false;
  Hagob_IA::stopHagob = false;
  Hink_IA::stopHink = false;
  Imox_IA::stopImox = false;
  Shagal_IA::stopShagal = false;
}

void UI_Ingame_Manager::onUpdate() {
  const float d = dt();
  if (activarTiempoGeneral) tiempo -= d;
  gf::setText(Relojito, " " + gf::formatF0(tiempo));
  if (activarCronometroGoblinRuta) tiempoDesdeRuta += d;
  if (banderaParaTiempoTotal) tiempoDesdePlay += d;

  if (activarCronometroGoblinPlay) {
    if (!Grold_IA::stopGrold) Grold_IA::tiempoGrold += d;
    if (!Hagob_IA::stopHagob) Hagob_IA::tiempoHagob += d;
    if (!Hink_IA::stopHink) Hink_IA::tiempoHink += d;
    if (!Imox_IA::stopImox) Imox_IA::tiempoImox += d;
    if (!Shagal_IA::stopShagal) Shagal_IA::tiempoShagal += d;
  }

  // The colour is never set back: a level only runs down.
  if (tiempo <= tiempoAmarillo) {
    gf::setTextColor(Relojito, kYellow);
    if (tiempo <= tiempoRojo) gf::setTextColor(Relojito, kRed);
  }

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
  canPressPlay = true;
  activarCronometroGoblinRuta = true;
  show(negarDrag, false);
  show(Comiendo, true);
  gf::play(SfxAmbientacion);
  gf::pause(MusicET1);
  pGrilla::tocoRutaa = true;
  click();
}

void UI_Ingame_Manager::OnPlayButton() {
  pGrilla::tocoRutaa = false;
  show(routeManager, false);
  if (canPressPlay) {
    // The goblin activator shares this object and waits, disabled, for Play.
    if (gf::Component* activator = self().componentByType("PjComponentController")) activator->setEnabled(true);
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
  if (switchedOff(menuMusicAudio())) gf::playState(MusicMenu_, "Mus_Off");
  if (switchedOff(buttonSfxAudio())) gf::playState(ButtonSonud, "SFX_Off");

  // The first pause brings the toggles in line with what the menu switched off.
  if (!playPauseFirstTime) {
    if (switchedOff(menuMusicAudio())) {
      gf::playState(MusicMenu_, "Mus_Off");
      gf::setAudioEnabled(MusicET1, false);
      contM = 1;
    }
    if (switchedOff(buttonSfxAudio())) {
      gf::playState(ButtonSonud, "SFX_Off");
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
  const std::int32_t old = contS++;
  if (old == 0) {
    gf::playState(ButtonSonud, "SFX_Off");
    gf::setAudioEnabled(buttonSfxAudio(), false);
    show(SfxContainer, false);
  }
  if (contS == 2) {
    gf::playState(ButtonSonud, "SFX_On");
    gf::setAudioEnabled(buttonSfxAudio(), true);
    contS = 0;
    show(SfxContainer, true);
  }
}

void UI_Ingame_Manager::OnClickMusic() {
  click();
  const std::int32_t old = contM++;
  if (old == 0) {
    gf::playState(MusicMenu_, "Mus_Off");
    gf::setAudioEnabled(MusicET1, false);
    gf::setAudioEnabled(menuMusicAudio(), false);
  }
  if (contM == 2) {
    gf::playState(MusicMenu_, "Mus_On");
    gf::setAudioEnabled(MusicET1, true);
    // Enabling the menu music starts it (it plays on enable); in a level only
    // the level's own music should sound.
    gf::setAudioEnabled(menuMusicAudio(), true);
    if (ButtonSFX) gf::stop(menuMusicAudio());
    gf::play(MusicET1);
    contM = 0;
  }
}

void UI_Ingame_Manager::OnSigTime() {
  click();
  const std::int32_t old = contFlechaT++;
  if (old == 0) {
    show(tiempoTotal, false);
    show(tiempoCrearRuta, true);
  }
  if (old == 1) {
    show(tiempoCrearRuta, false);
    show(tiempoUbicarDrag, true);
  }
  if (old == 2) {
    show(tiempoTotal, true);
    show(tiempoUbicarDrag, false);
    contFlechaT = 0;
  }
}

void UI_Ingame_Manager::OnReplayButton() {
  click();
  setTimeScale(1);
  tiempo = 60;
  clearLevelClocks();
  AlmNumMesas::cantT1 = 0;
  AlmNumMesas::cantT2 = 0;
  pGrilla::tocoRutaa = false;
  // Time runs again while the reload is built, and this scene's total clock
  // would go on counting into the next attempt.
  banderaParaTiempoTotal = false;
  loadSceneAsync(activeScene());
}

void UI_Ingame_Manager::NextLVL() {
  show(PantallaCarga, true);
  pGrilla::tocoRutaa = false;
  clearLevelClocks();
  const std::string next = game::LevelCatalogue::successor(activeScene());
  if (next.empty()) {
    log("next level: '" + activeScene() + "' is not in the level catalogue");
    return;
  }
  loadSceneAsync(next);
}

void UI_Ingame_Manager::OnExitButton() {
  tiempo = 60;
  clearLevelClocks();
  AlmNumMesas::cantT1 = 0;
  AlmNumMesas::cantT2 = 0;
  show(PantallaCarga, true);
  pGrilla::tocoRutaa = false;
  if (ButtonSFX) {
    gf::play(menuMusicAudio());
    click();
  }
  loadSceneAsync(std::string(game::LevelCatalogue::kMainMenu));
}

GF_REGISTER(UI_Ingame_Manager, "UI_Ingame_Manager");
