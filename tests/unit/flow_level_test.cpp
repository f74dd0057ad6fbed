/*
 * Checks the level catalogue first as plain data, then levels driven through the pointer by the
 * fixture's enter and press. The Catalogue tests compare rows, chapters and successors with rules
 * written out here, and feed the file check broken copies of the real file. The FlowTest cases
 * load a scene, press its buttons, run frames and then read static fields, active objects, text
 * and sound counts. Those static fields outlive a scene load, so SetUp resets them before each
 * test, and tests that loop over levels with enter reset them again on each turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/levels.h"
#include "flow/UI_Ingame_Manager.h"
#include "flow/countdown.h"
#include "flow_fixture.h"
#include "game/goblins.h"
#include "goblins/PjComponentController.h"
#include "outcome/ActivateDesempneoW.h"
#include "platform/scene.h"
#include "placement/AlmNumMesas.h"
#include "placement/pGrilla.h"

namespace gftest {
namespace {

using M = UI_Ingame_Manager;

// The expected rows are rebuilt from the index alone, so a row that is moved, missing or mistyped
// fails under its own scene name in the trace.
TEST(Catalogue, RowsFollowTheChapterRules) {
  const char* prefixes[] = {"Taberna_LVL", "Feria_LVL", "Castillo_LVL"};
  const int cells[] = {100, 101, 112};
  const int compensation[3][9] = {{6, 6, 6, 6, 8, 8, 8, 8, 8}, {8, 8, 8, 8, 8, 8, 8, 8, 8}, {6, 6, 6, 6, 6, 6, 6, 8, 8}};
  const auto levels = game::LevelCatalogue::levels();
  ASSERT_EQ(levels.size(), 27u);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Nine levels to a chapter, with n counted from 1: i = 13 gives c = 1 and n = 5, so the row
    // must be Feria_LVL5 in chapter 2 with a countdown of 100.
    const std::size_t c = i / 9, n = i % 9 + 1;
    const auto& l = levels[i];
    SCOPED_TRACE(std::string(l.scene));
    EXPECT_EQ(l.scene, prefixes[c] + std::to_string(n));
    EXPECT_EQ(l.chapter, static_cast<int>(c) + 1);
    // Exact comparison of floats holds here because these values are small whole numbers, from 60
    // for level 1 to 140 for level 9.
    EXPECT_EQ(l.countdown, 50.0f + 10.0f * static_cast<float>(n));
    EXPECT_EQ(l.compensation, compensation[c][n - 1]);
    EXPECT_EQ(l.gridCells, cells[c]);
    EXPECT_EQ(game::LevelCatalogue::levelScene(l.chapter, static_cast<std::int32_t>(n)), l.scene);
  }
  // Chapters count from 1 to 3, so 0 and 4 are the nearest numbers outside the range on each side;
  // both must give an empty prefix.
  EXPECT_EQ(game::LevelCatalogue::chapterPrefix(0), "");
  EXPECT_EQ(game::LevelCatalogue::chapterPrefix(4), "");
}

TEST(Catalogue, ChaptersOpenAtTheRulesThresholds) {
  struct Want {
    const char* name;
    const char* title;
    std::int32_t cells, opensAt;
  };
  const Want want[] = {{"Taberna", "La Taberna", 100, 0}, {"Feria", "La Feria", 101, 15}, {"Castillo", "El Castillo", 112, 30}};
  const auto chapters = game::LevelCatalogue::chapters();
  // This has to stop the test on a wrong count, because the loop below indexes three chapters
  // without looking at the size again.
  ASSERT_EQ(chapters.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(chapters[i].name, want[i].name);
    EXPECT_EQ(chapters[i].title, want[i].title);
    EXPECT_EQ(chapters[i].cells, want[i].cells);
    EXPECT_EQ(chapters[i].opensAt, want[i].opensAt);
  }
}

// The catalogue's file, read as the game reads it: a fault names its line
// and key, and the rows must go chapter by chapter as the scene names say.
TEST(Catalogue, AFaultInItsFileIsNamedWithItsLine) {
  std::ifstream in(GF_SOURCE_DIR "/scenes/levels/catalogue.json");
  std::stringstream whole;
  whole << in.rdbuf();
  const std::string good = whole.str();
  EXPECT_NO_THROW(game::LevelCatalogue::check("catalogue.json", good));
  // Gives the line of a text's first occurrence, counted from 1: the newlines before it plus one.
  // It searches the intact file, yet fits the broken copy too, as no replacement below adds or
  // removes a newline.
  auto lineOf = [&](const std::string& text) {
    return 1 + static_cast<int>(std::count(good.begin(), good.begin() + static_cast<long>(good.find(text)), '\n'));
  };
  struct Case {
    const char* from;
    const char* to;
    const char* field;
    const char* what;
  };
  // Field paths count rows from 0 while the messages count levels from 1: Feria_LVL3 is the third
  // row after Taberna's nine, so it is levels.11 in the path and level 12 in the text. Likewise a
  // countdown of 90 first appears at a chapter's fourth level, hence levels.3.
  const Case cases[] = {
      {"\"countdown\": 90", "\"countdown\": \"90\"", "levels.3.countdown", "expected a whole number from 1 to 100000"},
      {"\"scene\": \"Feria_LVL3\"", "\"scene\": \"Feria_LVL33\"", "levels.11.scene", "level 12 is Feria_LVL3"},
      {"\"chapter\": \"Castillo\", \"countdown\": 60", "\"chapter\": \"Feria\", \"countdown\": 60", "levels.18.chapter",
       "level 19 is of the chapter Castillo"},
      {"\"opensAt\": 15", "\"opensAt\": 15, \"open\": 1", "chapters.1.open", "unknown key (name, title, cells, opensAt)"},
      {"\"name\": \"Feria\"", "\"name\": \"Taberna\"", "chapters.1.name", "a second chapter named 'Taberna'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string broken = good;
    // Only the first match is changed, in a fresh copy for each case. If the catalogue is reworded
    // so that a text is no longer found, replace throws std::out_of_range, which the catch below
    // does not take, so the test fails instead of checking an unbroken file.
    broken.replace(broken.find(c.from), std::string(c.from).size(), c.to);
    try {
      game::LevelCatalogue::check("catalogue.json", broken);
      // Reached only when the check let the fault through; the failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const gf::SceneError& e) {
      EXPECT_EQ(e.line, lineOf(c.from)) << e.what();
      EXPECT_EQ(e.field, c.field) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.what), std::string::npos) << e.what();
    }
  }
}

TEST(Catalogue, LookupIsExactAndEveryLevelHasASuccessor) {
  struct Case {
    const char* scene;
    const char* successor;  // "" for a scene that is not a level
  };
  // The first five cases cover a step inside a chapter, the step into each next chapter and the
  // end of the chain, which goes to the menu. The others miss a level name by letter case, a
  // trailing space or a number past 9, or are scenes outside the catalogue.
  const Case cases[] = {
      {"Taberna_LVL1", "Taberna_LVL2"},  {"Taberna_LVL9", "Feria_LVL1"}, {"Feria_LVL9", "Castillo_LVL1"},
      {"Castillo_LVL8", "Castillo_LVL9"}, {"Castillo_LVL9", "MenuPrincipal"},
      {"taberna_LVL1", ""}, {"Taberna_lvl1", ""}, {"Taberna_LVL1 ", ""}, {"Taberna_LVL10", ""},
      {"MenuPrincipal", ""}, {"TutoLvl1", ""}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scene);
    EXPECT_EQ(game::LevelCatalogue::successor(c.scene), c.successor);
    // An empty successor doubles as the mark for "not a level", so find must return null for
    // exactly those names.
    EXPECT_EQ(game::LevelCatalogue::find(c.scene) != nullptr, *c.successor != '\0');
  }
}

// The level template puts the catalogue after the controller in the file, so
// each level starting with its own countdown also proves the execution order.
TEST_F(FlowTest, EveryLevelStartsWithItsOwnCountdownAndCanBeLeft) {
  for (const auto& l : game::LevelCatalogue::levels()) {
    const std::string scene(l.scene);
    SCOPED_TRACE(scene);
    // SetUp runs once for the whole test, so without this each level would start from the static
    // fields the previous one left behind.
    gf::Registry::instance().resetStatics();
    enter(scene);
    const int limit = static_cast<int>(l.countdown);
    EXPECT_EQ(M::tiempoNivel, l.countdown);
    EXPECT_EQ(ActivateDesempñeoW::compensacion, l.compensation);
    // The colour thresholds are a half and a quarter of the level's own countdown: for 60 they are
    // 30 and 15.
    EXPECT_EQ(manager().tiempoAmarillo, l.countdown / 2);
    EXPECT_EQ(manager().tiempoRojo, l.countdown / 4);
    EXPECT_EQ(t.comp<gf::Text>("Relojito").text, " " + std::to_string(limit));
    EXPECT_TRUE(active("CapaST"));

    press("OnPlayStLevel");
    // A frame lasts a sixtieth of a second, so 60 of them take one second and a level of 60 then
    // shows 59.
    t.frames(60);
    EXPECT_EQ(t.comp<gf::Text>("Relojito").text, " " + std::to_string(limit - 1));
    press("OnClickPause");
    press("OnExitButton");
    EXPECT_TRUE(active("PantallaCarga"));
    // The load has only been started at this point; the loop goes on to the next level without
    // waiting for the menu.
    EXPECT_EQ(t.w().loadingName(), "MenuPrincipal");
  }
}

TEST_F(FlowTest, ClockTurnsYellowThenRedAtItsThresholdsAndStays) {
  enter("Taberna_LVL1", false);
  struct Step {
    float tiempo;
    gf::Color colour;
  };
  const gf::Color white{1, 1, 1, 1};
  // The order matters, as the steps share one level. With 60 on the clock the limits are 30 and
  // 15, each tried just above and exactly on it. The last step puts 45 back, which would be white
  // on a fresh clock, and must stay red.
  const Step steps[] = {{30.01f, white}, {30.0f, flow::Countdown::kYellow}, {15.01f, flow::Countdown::kYellow},
                        {15.0f, flow::Countdown::kRed}, {45.0f, flow::Countdown::kRed}};
  for (const auto& s : steps) {
    M::tiempo = s.tiempo;
    t.w().frame(0);  // a frame that takes no time: the countdown stays put
    EXPECT_EQ(t.comp<gf::Text>("Relojito").color, s.colour) << "at " << s.tiempo;
  }
}

TEST_F(FlowTest, TimeOutIsHandledOnce) {
  enter("Taberna_LVL1", false);
  // Less than one frame of about 0.0167 seconds, so the single frame below takes the countdown to
  // roughly -0.007, while the text must still read 0.
  M::tiempo = 0.01f;
  t.frames(1);
  EXPECT_LT(M::tiempo, 0) << "the countdown runs past 0 in the frame that ends it";
  EXPECT_EQ(t.comp<gf::Text>("Relojito").text, " 0");
  EXPECT_TRUE(active("DerrotaS"));
  EXPECT_TRUE(active("condicion2"));
  EXPECT_EQ(t.w().timeScale(), 0.0f);
  EXPECT_EQ(plays("SFXderrota"), 1u);

  // Should anything let time run again, the defeat is not declared twice.
  t.w().setTimeScale(1);
  t.frames(10);
  EXPECT_EQ(plays("SFXderrota"), 1u);
  // Declaring the defeat sets the time scale to 0, so a scale still at 1 after ten frames shows it
  // was not handled again.
  EXPECT_EQ(t.w().timeScale(), 1.0f);
}

TEST_F(FlowTest, RouteButtonOpensTheRoutePhaseAndPlayReleasesIt) {
  enter("Taberna_LVL1");
  press("OnPlayStLevel");
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicET1").state(), gf::AudioState::Playing);
  // As the table store does once it is empty; the store itself stays out of it.
  for (auto* o : t.w().objects())
    if (auto* store = o->get<AlmNumMesas>()) store->setEnabled(false);
  // So does the outcome: with no route drawn it would end the level on Play.
  t.comp<ActivateDesempñeoW>("ZonaSalida").setEnabled(false);
  // press only finds buttons that are active in the hierarchy, so the route button has to be shown
  // by hand.
  t.obj("BotonRuta").setActive(true);
  // Counted here because earlier presses may have clicked already; the checks below look at the
  // difference.
  const auto clicks = plays("ButtonSfx");

  press("OnRouteButton");
  EXPECT_TRUE(active("RouteCursor"));
  EXPECT_EQ(t.w().find("NegarDrag"), nullptr);
  EXPECT_TRUE(active("Comiendo"));
  EXPECT_EQ(t.comp<gf::AudioSource>("SfxAmbientacion").state(), gf::AudioState::Playing);
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicET1").state(), gf::AudioState::Paused);
  EXPECT_TRUE(pGrilla::tocoRutaa);
  EXPECT_TRUE(manager().canPressPlay);
  EXPECT_TRUE(M::activarCronometroGoblinRuta);
  EXPECT_EQ(plays("ButtonSfx"), clicks + 1);

  t.frames(60);
  // The frame that releases the route button already counts, so 61 frames have run: 1 + 1/60
  // seconds.
  EXPECT_NEAR(M::tiempoDesdeRuta, 1.0f + 1.0f / 60, 1e-4);
  // The goblins' own clocks must not move during the route phase; they start with Play.
  EXPECT_EQ(game::measures(game::Goblin::Hink).tiempo, 0.0f);

  // A route's point, as the cursor would drop it: without one Play is refused.
  t.w().createObject("BlueShade_1").setTag("BlueShade");
  press("OnPlayButton");
  EXPECT_FALSE(pGrilla::tocoRutaa);
  EXPECT_FALSE(active("RouteCursor"));
  EXPECT_TRUE(active("ZonaSalida"));
  EXPECT_FALSE(M::activarCronometroGoblinRuta);
  EXPECT_TRUE(M::activarCronometroGoblinPlay);
  EXPECT_EQ(plays("ButtonSfx"), clicks + 2);

  // The route clock stops; each goblin's clock runs until its stop flag.
  const float route = M::tiempoDesdeRuta;
  game::GoblinMeasures& hink = game::measures(game::Goblin::Hink);
  game::GoblinMeasures& grold = game::measures(game::Goblin::Grold);
  // Only Hink is stopped, so Grold serves as the control: over the next 30 frames Hink's time must
  // stay equal while Grold's grows by half a second.
  hink.stop = true;
  const float hinkWalked = hink.tiempo;
  const float groldWalked = grold.tiempo;
  t.frames(30);
  EXPECT_EQ(M::tiempoDesdeRuta, route);
  EXPECT_EQ(hink.tiempo, hinkWalked);
  EXPECT_NEAR(grold.tiempo, groldWalked + 0.5f, 1e-4);
}

// The activator waits, disabled, next to the flow controller; only a Play
// after the route button enables it.
TEST_F(FlowTest, PlayEnablesTheActivatorOnceTheRouteWasOpened) {
  enter("Taberna_LVL1");
  auto& activator = t.comp<PjComponentController>("Controller");
  EXPECT_FALSE(activator.enabled());
  press("OnPlayStLevel");
  t.obj("BotonRuta").setActive(true);
  for (auto* o : t.w().objects())
    if (auto* store = o->get<AlmNumMesas>()) store->setEnabled(false);

  // Play is pressed three times, and each press but the last lacks one condition: first the route
  // button has not been used, then no route point exists, and only with both in place does the
  // activator come on.
  press("OnPlayButton");
  EXPECT_FALSE(activator.enabled());
  press("OnRouteButton");
  press("OnPlayButton");
  EXPECT_FALSE(activator.enabled()) << "no route has a point yet";
  t.w().createObject("BlueShade_1").setTag("BlueShade");
  press("OnPlayButton");
  EXPECT_TRUE(activator.enabled());
}

TEST_F(FlowTest, SoundEffectsToggleClicksOnlyWhileOn) {
  enter("Taberna_LVL1");
  press("OnPlayStLevel");
  press("OnClickPause");
  auto clicks = plays("ButtonSfx");
  // contS tells the two states apart: 1 while the effects are off and 0 while they are on.
  press("OnClickSFX");  // the click sounds before the source goes off
  EXPECT_EQ(plays("ButtonSfx"), clicks + 1);
  EXPECT_FALSE(t.comp<gf::AudioSource>("ButtonSfx").enabled());
  EXPECT_EQ(manager().contS, 1);

  clicks = plays("ButtonSfx");
  press("OnClickSFX");  // still off when it would click
  EXPECT_EQ(plays("ButtonSfx"), clicks);
  EXPECT_TRUE(t.comp<gf::AudioSource>("ButtonSfx").enabled());
  EXPECT_EQ(manager().contS, 0);
  EXPECT_EQ(t.comp<gf::AnimationPlayer>("ButtonSFX_Ingame").state, "SFX_On");
}

TEST_F(FlowTest, TimeArrowCyclesTotalRoutePlacementTotal) {
  enter("Taberna_LVL1");
  t.obj("desempeño_PopUp").setActive(true);  // as the outcome shows it
  struct Page {
    bool total, route, placement;
    int cont;
  };
  const Page pages[] = {{true, false, false, 0}, {false, true, false, 1}, {false, false, true, 2}, {true, false, false, 0},
                        {false, true, false, 1}};
  // The first turn checks the page shown before any press; the fourth shows the count wrapping
  // from 2 back to 0, and the fifth that the cycle goes on from there.
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    SCOPED_TRACE("after " + std::to_string(i) + " presses");
    if (i > 0) press("OnSigTime");
    EXPECT_EQ(active("tiempoTotal"), pages[i].total);
    EXPECT_EQ(active("tiempoCrearRuta"), pages[i].route);
    EXPECT_EQ(active("tiempoUbicarDrag"), pages[i].placement);
    EXPECT_EQ(manager().contFlechaT, pages[i].cont);
  }
}

TEST_F(FlowTest, NextLevelFollowsTheChainAndKeepsCountdownAndCounters) {
  struct Case {
    const char* from;
    const char* to;
  };
  const Case cases[] = {{"Taberna_LVL1", "Taberna_LVL2"}, {"Taberna_LVL9", "Feria_LVL1"},
                        {"Feria_LVL9", "Castillo_LVL1"}, {"Castillo_LVL9", "MenuPrincipal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    gf::Registry::instance().resetStatics();
    enter(c.from);
    press("OnPlayStLevel");
    t.frames(30);
    // Won: the outcome shows the results and freezes time.
    t.obj("desempeño_PopUp").setActive(true);
    t.w().setTimeScale(0);
    // A marker value that the fresh state does not hold, so finding it after the press proves the
    // counter was kept and not reset.
    AlmNumMesas::cantT1 = 4;
    const float left = M::tiempo;

    press("NextLVL");
    EXPECT_TRUE(active("PantallaCarga"));
    EXPECT_EQ(M::tiempo, left);
    EXPECT_EQ(AlmNumMesas::cantT1, 4);
    // The level's own limit is cleared although the remaining time above is kept; the next level
    // writes its limit again when it starts.
    EXPECT_EQ(M::tiempoNivel, 0.0f);
    EXPECT_EQ(M::tiempoDesdePlay, 0.0f);
    EXPECT_FALSE(M::activarTiempoGeneral);
    // Time stays frozen through the load, so the loading progress below must advance by frames and
    // not by scaled time.
    EXPECT_EQ(t.w().timeScale(), 0.0f);
    EXPECT_EQ(t.w().loadingName(), c.to);
    EXPECT_EQ(t.comp<gf::Text>("CargandoTexto").text, "Cargando… 0%");
    // Built in the background over a few frames, shown on the loading screen.
    for (int i = 0; i < 10 && t.w().loadProgress() < 1; ++i) t.frames(1);
    EXPECT_EQ(t.comp<gf::Text>("CargandoTexto").text, "Cargando… 100%");
    EXPECT_EQ(t.comp<gf::UIRect>("Barra").w, 400.0f);
    // Full progress does not yet mean the scene has changed; the switch takes one more frame.
    t.frames(1);
    EXPECT_EQ(t.w().sceneName(), c.to);
    // The last case ends in the menu, which is not in the catalogue, so find returns null and the
    // level checks are skipped.
    if (const auto* level = game::LevelCatalogue::find(c.to)) {
      EXPECT_EQ(M::tiempoNivel, level->countdown);
      EXPECT_TRUE(active("CapaST"));
    }
  }
}

TEST_F(FlowTest, ReplayLoadsTheSameLevelWithTheResetListApplied) {
  enter("Feria_LVL3");
  press("OnPlayStLevel");
  // Two seconds of play move the clocks off their start values, so the checks after the replay can
  // tell a reset from values that never changed.
  t.frames(120);
  press("OnClickPause");
  AlmNumMesas::cantT1 = 2;
  AlmNumMesas::cantT2 = 6;
  pGrilla::tocoRutaa = true;

  press("OnReplayButton");
  EXPECT_EQ(t.w().timeScale(), 1.0f);
  EXPECT_EQ(t.w().loadingName(), "Feria_LVL3");
  // The reset puts 60 here whatever the level; Feria_LVL3's own 80 appears in tiempoNivel only
  // once the scene has been loaded again, as checked below.
  EXPECT_EQ(M::tiempo, 60.0f);
  EXPECT_EQ(AlmNumMesas::cantT1, 0);
  EXPECT_EQ(AlmNumMesas::cantT2, 0);
  EXPECT_FALSE(pGrilla::tocoRutaa);
  // The loading name becomes empty when the load is over. The cap of ten frames makes a stuck load
  // fail at the next check instead of hanging the test.
  for (int i = 0; i < 10 && !t.w().loadingName().empty(); ++i) t.frames(1);
  EXPECT_EQ(t.w().sceneName(), "Feria_LVL3");
  EXPECT_EQ(M::tiempoNivel, 80.0f);
  EXPECT_EQ(M::tiempoDesdePlay, 0.0f);
  EXPECT_TRUE(active("CapaST"));
}

}  // namespace
}  // namespace gftest
