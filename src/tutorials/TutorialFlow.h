#pragma once
#include <cstdint>
#include <string>

#include "flow/TimePages.h"
#include "game/levels.h"
#include "game/names.h"
#include "game/resets.h"
#include "goblins/PjComponentController.h"
#include "platform/behaviour.h"
#include "platform/format.h"
#include "tutorials/Ingame.h"

namespace tutorials {

// What the three tutorials' controllers share. A tutorial plays like a level
// without its countdown, pause, sound toggles or next level: time runs from
// the start step on, the start panel only hides itself, and the way out is the
// confirm-exit panel. Each controller names its own reset points
// (`Self::kStartReset`) and says whether its time-page arrow clicks
// (`Self::kArrowClicks`).
template <class Self>
class TutorialFlow : public gf::Behaviour {
 public:
  gf::ObjRef routeManager;
  gf::ObjRef desempeño_PopUp;  // the results' statistics page
  gf::ObjRef result_PopUp;     // the results' result page
  gf::CompRef<gf::Text> Relojito;
  bool canPressPlay = false;  // the route button was pressed: Play releases goblins
  std::int32_t contFlechaT = 0;
  gf::ObjRef tiempoTotal;
  gf::ObjRef tiempoCrearRuta;
  gf::ObjRef tiempoUbicarDrag;
  gf::ObjRef CapaST;
  gf::ObjRef ButtonSFX;  // looked up by name at the start
  gf::ObjRef MusicMenu;  // looked up by name at the start, kept
  gf::CompRef<gf::AudioSource> MusicET1;
  gf::ObjRef Jiff1;
  gf::ObjRef Hick;  // shown by a button of the tutorial
  gf::ObjRef Comiendo;
  gf::ObjRef ConfirmExit;
  gf::ObjRef PantallaCarga;

  void OnStatsButton() {
    desempeño_PopUp.setActive(true);
    result_PopUp.setActive(false);
  }
  void OnResultButton() {
    result_PopUp.setActive(true);
    desempeño_PopUp.setActive(false);
  }
  void OnSigTime() {
    if constexpr (Self::kArrowClicks) click();
    flow::nextTimePage(contFlechaT, tiempoTotal, tiempoCrearRuta, tiempoUbicarDrag);
  }
  void OnExitClick() { ConfirmExit.setActive(true); }
  void OnResuExitClick() { ConfirmExit.setActive(false); }
  void OnCilckSiExit() { leaveToMenu(); }

 protected:
  // The fields and operations every tutorial has, its own start, route,
  // Play, exit and replay buttons among them; each controller binds the rest
  // after them.
  static void bindShared(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, routeManager);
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
    GF_FIELD(b, Hick);
    GF_FIELD(b, Comiendo);
    GF_FIELD(b, ConfirmExit);
    GF_FIELD(b, PantallaCarga);
    GF_OP(b, OnPlayStLevel);
    GF_OP(b, OnRouteButton);
    GF_OP(b, OnPlayButton);
    GF_OP(b, OnExitButton);
    GF_OP(b, OnReplayButton);
    GF_OP(b, OnStatsButton);
    GF_OP(b, OnResultButton);
    GF_OP(b, OnSigTime);
    GF_OP(b, OnExitClick);
    GF_OP(b, OnResuExitClick);
    GF_OP(b, OnCilckSiExit);
  }

  // The start step: time runs behind the start panel, which the scene shows.
  void beginTutorial() {
    setTimeScale(1);
    MusicMenu = find(game::kMenuMusic);
    ButtonSFX = find(game::kClickSound);
    game::applyReset(Self::kStartReset);
  }

  // A tutorial's click does not ask whether the click-sound object was found;
  // a missing one plays nothing anyway.
  void click() const { gf::play(gf::CompRef<gf::AudioSource>(ButtonSFX)); }

  // What every start button does before it shows what is its own.
  void leaveStartPanel() {
    gf::play(MusicET1);
    CapaST.setActive(false);
    setTimeScale(1);
    Jiff1.setActive(true);
  }

  // What every route button does: the route cursor, the end of placement, the
  // meal with its ambience over the paused music.
  void openRoutePhase(const gf::ObjRef& placementSwitch, const gf::CompRef<gf::AudioSource>& ambience) {
    routeManager.setActive(true);
    canPressPlay = true;
    placementSwitch.setActive(false);
    Comiendo.setActive(true);
    gf::play(ambience);
    gf::pause(MusicET1);
  }

  // What every Play button does: the route cursor goes, and only after the
  // route button are the goblins released and their zone opened.
  void releaseGoblins(const gf::ObjRef& zone) {
    routeManager.setActive(false);
    if (!canPressPlay) return;
    // The goblin activator shares this object and waits, disabled, for Play.
    if (auto* activator = sibling<PjComponentController>()) activator->setEnabled(true);
    zone.setActive(true);
  }

  // The clock of a tutorial does not run: it shows the value it was left at.
  void showClock(float tiempo) const { gf::setText(Relojito, " " + gf::formatF0(tiempo)); }

  // Replay goes through the scene "Ingame", which brings the player back to
  // the start of this tutorial.
  void replayThroughIngame(game::ResetPoint reset) {
    setTimeScale(1);
    game::applyReset(reset);
    Ingame::tutorial = activeScene();
    loadScene(std::string(Ingame::kScene));
  }

  void exitToSelector(game::ResetPoint reset) {
    game::applyReset(reset);
    loadScene(std::string(game::kLevelSelector));
  }

  void leaveToMenu() {
    PantallaCarga.setActive(true);
    loadSceneAsync(std::string(game::LevelCatalogue::kMainMenu));
  }
};

// Switches a collider on; a missing one switches nothing.
inline void enableCollider(const gf::CompRef<gf::Collider>& c) {
  if (gf::Collider* collider = c.get()) collider->setEnabled(true);
}

}  // namespace tutorials
