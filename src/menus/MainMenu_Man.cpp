#include "menus/MainMenu_Man.h"

#include "game/names.h"

std::int32_t MainMenu_Man::contS = 0;
std::int32_t MainMenu_Man::contM = 0;

namespace {

gf::CompRef<gf::AudioSource> audioOf(const gf::ObjRef& o) { return o; }

// One toggle, the sound effects' or the music's: the state its button shows,
// its counter and the source it switches.
struct Toggle {
  std::int32_t& counter;
  const gf::CompRef<gf::AnimationPlayer>& button;
  std::string_view onState, offState;
  gf::CompRef<gf::AudioSource> source;

  // Shows and counts what the source is; a missing source (the menu opened on
  // its own) leaves the toggle as it is.
  void align() const {
    if (!source.get()) return;
    const bool on = gf::audioEnabled(source);
    gf::playState(button, on ? onState : offState);
    counter = on ? 0 : 1;
  }
  // A press: on (0) goes off (1); off goes on (2, which reads 0 again).
  void press() const {
    if (++counter == 1) {
      gf::playState(button, offState);
      gf::setAudioEnabled(source, false);
    }
    if (counter == 2) {
      gf::playState(button, onState);
      gf::setAudioEnabled(source, true);
      counter = 0;
    }
  }
};

Toggle sfxToggle(const MainMenu_Man& m) {
  return {MainMenu_Man::contS, m.animSfx, game::kSfxOn, game::kSfxOff, audioOf(m.ButtonSFX)};
}
Toggle musicToggle(const MainMenu_Man& m) {
  return {MainMenu_Man::contM, m.animMus, game::kMusicOn, game::kMusicOff, audioOf(m.MusicMenu)};
}

}  // namespace

void MainMenu_Man::bind(gf::ClassBinder<MainMenu_Man>& b) {
  bindMenu(b);
  GF_STATIC(b, contS);
  GF_STATIC(b, contM);
}

void MainMenu_Man::click() const { gf::play(audioOf(ButtonSFX)); }

void MainMenu_Man::findSoundObjects() {
  MusicMenu = find(game::kMenuMusic);
  ButtonSFX = find(game::kClickSound);
}

void MainMenu_Man::onStart() {
  findSoundObjects();
  // Whatever the counters held, a level may have switched either source since.
  musicToggle(*this).align();
  sfxToggle(*this).align();
}

// Every panel's button: the click, then the panel shown or hidden. Opening
// one panel closes no other.
void MainMenu_Man::clickAndShow(const gf::ObjRef& panel, bool shown) const {
  click();
  panel.setActive(shown);
}

void MainMenu_Man::OnClickPlay() { clickAndShow(PopUp_Play, true); }
void MainMenu_Man::OnClickCredits() { clickAndShow(PopUp_Cred, true); }
void MainMenu_Man::OnClickProp() { clickAndShow(PopUp_Prop, true); }
void MainMenu_Man::OnClickObj() { clickAndShow(PopUp_Obj, true); }
void MainMenu_Man::OnClickAgrad() { clickAndShow(PopUp_Agrad, true); }
void MainMenu_Man::OnClickBackAgrad() { clickAndShow(PopUp_Agrad, false); }
void MainMenu_Man::OnClickExitApp() { clickAndShow(PopUp_ExitApp, true); }
void MainMenu_Man::OnClickNo() { clickAndShow(PopUp_ExitApp, false); }

// The one operation that closes several panels; the thanks panel is not one.
void MainMenu_Man::OnClickBack() {
  click();
  for (const gf::ObjRef* p : {&PopUp_Play, &PopUp_Cred, &PopUp_Prop, &PopUp_Obj}) p->setActive(false);
}

void MainMenu_Man::OnClickSi() {
  click();
  quit();
}

void MainMenu_Man::OnClickSFX() {
  // Switching them on, the click is still silent: the source is off as it plays.
  click();
  sfxToggle(*this).press();
}

void MainMenu_Man::OnClickMusic() {
  // Enabled again, the menu music plays by itself (it plays on enable).
  click();
  musicToggle(*this).press();
}

void MainMenu_Man::OnClickTuto() {
  click();
  loadSceneAsync(std::string(game::kTutorial1));
}

void MainMenu_Man::OnClickNewGame() {
  click();
  MusicMenu = gf::ObjRef();
  ButtonSFX = gf::ObjRef();
  loadSceneAsync(std::string(game::kLevelSelector));
}

void MainMenu_Man::ActiveCargar() { Cargando.setActive(true); }

GF_REGISTER(MainMenu_Man, "MainMenu_Man");
