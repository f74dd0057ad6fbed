/*
 * Plays the tutorial's endings in a small fixture scene and checks the panels, clocks and sounds
 * they leave behind. A scene test calls open(), overwrites static clocks or goblin measures, then
 * steps frames or walks a goblin into a zone and reads what is shown. The values are set after
 * open() because loading the scene restarts the tutorial's countdown. The last test calls the
 * scoring rule directly, with no scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "flow/UI_Ingame_Manager.h"
#include "flow/countdown.h"
#include "flow_fixture.h"
#include "game/goblins.h"
#include "outcome/DescontarTuto3.h"
#include "outcome/DesenpenoTuto3.h"
#include "outcome/score.h"
#include "placement/AlmNumMesas.h"

namespace gftest {
namespace {

using T = DescontarTuto3;
using game::Goblin;

// tests/fixtures/scenes/outcome_tutorial.json: the tutorial clock, the zone
// that Grold ends (DesempeñoTuto) and the zone that counts (DesenpenoTuto3).
class TutorialOutcome : public FlowTest {
 protected:
  // An ended run leaves the time scale at 0, so without the first line a second open() in one test
  // would start frozen. The single frame run here already takes 1/60 s off the countdown.
  void open() {
    t.w().setTimeScale(1);  // as the tutorial's controller starts it
    t.w().loadSceneNow("outcome_tutorial");
    t.frames(1);
  }
  // Puts the goblin exactly on the zone's position and runs the one frame in which the zone
  // reacts, so callers can check the outcome straight away.
  void walkInto(const std::string& goblin, const std::string& zone) {
    t.obj(goblin).setPosition(t.obj(zone).position());
    t.frames(1);
  }
  // "Panel/child" or a name of its own.
  gf::GameObject& at(const std::string& path) {
    // Both results panels have children with the same names, such as goblinTime, so the panel has
    // to be named too. A missing child throws with its path instead of being dereferenced as null.
    const auto slash = path.find('/');
    if (slash == std::string::npos) return t.obj(path);
    gf::GameObject* c = t.obj(path.substr(0, slash)).childByName(path.substr(slash + 1));
    if (!c) throw std::runtime_error("no object " + path);
    return *c;
  }
  std::string text(const std::string& path) { return at(path).get<gf::Text>()->text; }
  bool shown(const std::string& path) { return at(path).activeInHierarchy(); }
  int paroLines() const {
    int n = 0;
    for (const auto& l : t.log.texts()) n += l == "Paro";
    return n;
  }
};

TEST_F(TutorialOutcome, TheClockTurnsYellowAndRedAndFreezesOnTheResultsAtZero) {
  open();
  EXPECT_EQ(T::tiempoNivel, 60.0f);
  const auto& clock = t.comp<T>("Reloj");
  EXPECT_EQ(clock.tiempoAmarillo, 30.0f);
  EXPECT_EQ(clock.tiempoRojo, 15.0f);
  const gf::Color white{1, 1, 1, 1};
  struct Step {
    float left;
    gf::Color colour;
  };
  for (const Step& s : {Step{30.01f, white}, Step{30, flow::Countdown::kYellow}, Step{15.01f, flow::Countdown::kYellow},
                        Step{15, flow::Countdown::kRed}}) {
    T::tiempo = s.left;
    // A frame of length 0 redraws the clock without using up time, so the colour is judged at
    // exactly the value set: 30 is already yellow, 30.01 still white.
    t.w().frame(0);
    EXPECT_EQ(t.comp<gf::Text>("Relojito").color, s.colour) << "at " << s.left;
  }
  EXPECT_EQ(text("Relojito"), " 15");
  EXPECT_FALSE(shown("PanelReloj"));

  // One frame of 1/60 s leaves about 0.003 s, so the panel must stay hidden; the second frame
  // crosses zero and ends the run.
  T::tiempo = 0.02f;
  t.frames(1);
  EXPECT_FALSE(shown("PanelReloj"));
  t.frames(1);
  EXPECT_TRUE(shown("PanelReloj")) << "the results, not a defeat";
  EXPECT_EQ(t.w().timeScale(), 0.0f);
  EXPECT_EQ(text("Relojito"), " 0");
  t.frames(30);
  EXPECT_EQ(paroLines(), 1) << "once, not once per frozen frame";
  EXPECT_EQ(plays("SFXderrota") + plays("SFX_victory"), 0u);
}

// The tutorial's Play starts the play clock (the goblin's time); each run of
// the tutorial starts its countdown at 60 and its play clock at 0, stopped,
// whatever the run before left.
TEST_F(TutorialOutcome, EveryRunStartsAfreshAndPlayStartsThePlayClock) {
  open();
  T::tiempo = 0.01f;
  t.comp<T>("Reloj").OnPlayButton();
  t.frames(60);
  EXPECT_EQ(t.w().timeScale(), 0.0f) << "ran out";
  // Running out of time leaves this flag set, so the next open() has something to clear.
  EXPECT_TRUE(T::activarCronometroGoblinPlay);
  EXPECT_GT(T::tiempoDesdePlay, 0.0f);

  open();
  EXPECT_NEAR(T::tiempo, 60.0f - 1.0f / 60, 1e-4);
  EXPECT_EQ(text("Relojito"), " 60");
  EXPECT_EQ(T::tiempoNivel, 60.0f);
  EXPECT_EQ(T::tiempoDesdePlay, 0.0f);
  EXPECT_FALSE(T::activarCronometroGoblinPlay);
  t.comp<T>("Reloj").OnPlayButton();
  t.frames(60);
  EXPECT_NEAR(T::tiempoDesdePlay, 1.0f, 1e-4);
  // 61 frames have passed since the load: the one inside open() and the 60 after Play.
  EXPECT_NEAR(T::tiempo, 59.0f - 1.0f / 60, 1e-4);
}

TEST_F(TutorialOutcome, GroldEndsTheTutorialAtOnceWhateverTablesAreLeftAndHinkChangesNothing) {
  open();
  // The panel's distance and space score come from Hink's route, although it is Grold who ends the
  // tutorial: 10 cells read as 12.00 m.
  game::measures(Goblin::Hink).distancia = 10;
  t.comp<T>("Reloj").OnPlayButton();
  t.frames(59);
  T::tiempo = 35;  // 25 s of the countdown used

  walkInto("Hink", "ZonaGrold");
  EXPECT_FALSE(shown("PanelGrold"));
  EXPECT_EQ(t.w().timeScale(), 1.0f);

  walkInto("Grold", "ZonaGrold");
  EXPECT_TRUE(shown("PanelGrold"));
  EXPECT_EQ(t.w().timeScale(), 0.0f);
  EXPECT_EQ(plays("SFX_victory"), 1u);
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicET1").state(), gf::AudioState::Stopped);
  EXPECT_FALSE(T::activarCronometroGoblinPlay);
  EXPECT_EQ(text("PanelGrold/goblinTime"), "1 segs") << "the second since Play";
  EXPECT_EQ(text("PanelGrold/goblinDistance"), "12.00 m");
  EXPECT_EQ(text("PanelGrold/space"), "93%") << "100 - 1000 / 134, in integers";
  EXPECT_EQ(text("PanelGrold/totalTime"), "25 segs");
  EXPECT_TRUE(shown("PanelGrold/casco3"));
  EXPECT_FALSE(shown("PanelGrold/casco2"));
  EXPECT_FALSE(game::measures(Goblin::Grold).stop) << "no stop flag";
  EXPECT_TRUE(t.store.values().empty()) << "a tutorial stores nothing";
}

TEST_F(TutorialOutcome, TheCountingZoneEndsOnceWhenEveryGoblinSentOutIsIn) {
  for (const bool dirty : {true, false}) {
    SCOPED_TRACE(dirty ? "a dirty table" : "all clean");
    gf::Registry::instance().resetStatics();
    open();
    // The scene starts with this table dirty. Cleaning it after the first frame still counts, as
    // the tables are judged when the last goblin arrives.
    if (!dirty) t.obj("MesaT1_1").setTag("MesaLimpia");
    UI_Ingame_Manager::tiempoNivel = 60;
    // This must still be 20 at the end: 60 - 20 is exactly 40 s, the last value that earns two
    // helmets.
    UI_Ingame_Manager::tiempo = 20;
    UI_Ingame_Manager::tiempoDesdePlay = 33.3f;
    UI_Ingame_Manager::activarCronometroGoblinPlay = true;
    game::measures(Goblin::Hink).distancia = 10;
    // The play counts carry over from the first pass to the second, so each pass compares against
    // its own starting figures.
    const auto victories = plays("SFX_victory"), defeats = plays("SFXderrota");

    walkInto("Hink", "ZonaCuenta");
    EXPECT_TRUE(t.logged("Hink en la salida: 1"));
    EXPECT_FALSE(shown("PanelCuenta"));
    EXPECT_FALSE(shown("Derrota"));
    walkInto("Grold", "ZonaCuenta");
    t.w().setTimeScale(1);  // decided: later frames change nothing
    t.frames(10);
    EXPECT_EQ(shown("Derrota"), dirty);
    EXPECT_EQ(shown("Derrota/condicion"), dirty);
    EXPECT_EQ(shown("PanelCuenta"), !dirty);
    EXPECT_EQ(plays("SFXderrota") - defeats, dirty ? 1u : 0u);
    EXPECT_EQ(plays("SFX_victory") - victories, dirty ? 0u : 1u);
    EXPECT_FALSE(game::measures(Goblin::Hink).stop) << "no stop flag";
    if (dirty) continue;
    EXPECT_FALSE(UI_Ingame_Manager::activarCronometroGoblinPlay);
    EXPECT_EQ(text("PanelCuenta/goblinTime"), "33 segs");
    EXPECT_EQ(text("PanelCuenta/goblinDistance"), "12.00 m");
    EXPECT_EQ(text("PanelCuenta/space"), "93%");
    EXPECT_EQ(text("PanelCuenta/totalTime"), "40 segs");
    EXPECT_TRUE(shown("PanelCuenta/casco2")) << "40 s used, within the two-helmet limit";
    EXPECT_TRUE(t.store.values().empty());
  }
}

TEST(OutcomeRules, TheTutorialSpaceScoreIsInWholeNumbers) {
  struct Case {
    std::int32_t route, small, medium;
    float space;
  };
  // A small contact takes one cell and a medium one two, so 34 and 50 use up all 134 cells: 134 -
  // 34 - 100 = 0.
  const Case cases[] = {
      {10, 0, 0, 93},     // 1000 / 134 = 7
      {10, 4, 0, 93},     // 1000 / 130 = 7
      {67, 0, 0, 50},     // 6700 / 134 = 50
      {0, 0, 0, 100},
      {10, 34, 50, 100},  // no free cells: a quotient of 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::tutorialSpace(c.route, c.small, c.medium), c.space) << c.route << " " << c.small << " " << c.medium;
}

}  // namespace
}  // namespace gftest
