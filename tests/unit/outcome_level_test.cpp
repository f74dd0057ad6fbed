#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/runner.h"
#include "flow/UI_Ingame_Manager.h"
#include "flow_fixture.h"
#include "game/goblins.h"
#include "outcome/ActivateDesempneoW.h"
#include "outcome/controlDesempeno.h"
#include "outcome/score.h"
#include "placement/AlmNumMesas.h"

namespace gftest {
namespace {

using M = UI_Ingame_Manager;
using game::Goblin;

// The exit zone of tests/fixtures/scenes/outcome_exit.json: Hink, sent out,
// stands in it, Grold waits beside it, the one table is clean.
class Outcome : public FlowTest {
 protected:
  static constexpr const char* kScene = "outcome_exit";

  // Loads the fixture, lets `before` set the stage, and runs the first frame,
  // in which the zone starts, Hink comes in and the outcome looks.
  void open(const std::function<void()>& before = {}) {
    t.w().setTimeScale(1);  // as a level's flow runs it; an earlier end froze it
    t.w().loadSceneNow(kScene);
    if (before) before();
    t.frames(1);
  }
  // Grold walks in; the outcome decides in that frame.
  void groldArrives() {
    t.obj("Grold").setPosition({0.5f, 0, 0});
    t.frames(1);
  }
  // Grold is sent out too: he carries his goblin tag.
  void sendGrold() { t.obj("Grold").setTag("Grold"); }
  ActivateDesempñeoW& outcome() { return t.comp<ActivateDesempñeoW>("ZonaSalida"); }
  std::string text(const std::string& name) { return t.comp<gf::Text>(name).text; }
  game::GoblinMeasures& measures(Goblin g) { return game::measures(g); }
  // A win after `used` seconds of a 60-second countdown.
  static void countdownUsed(float used) {
    M::tiempoNivel = 60;
    M::tiempo = 60 - used;
  }
};

TEST_F(Outcome, TheHelmetTotalIsRebuiltFromTheLevelRatingsWhenTheZoneStarts) {
  t.store.set("Taberna_LVL9", 3);
  t.store.set("Feria_LVL9", 2);
  t.store.set("Castillo_LVL9", 1);
  t.store.set("cantidadCascos", 40);  // altered outside the game
  t.store.set("Taberna_LVL10", 3);    // no level of the catalogue
  open([&] { t.obj("MesaT1_1").setTag("MesaT1"); });  // lost: no rating to store
  EXPECT_EQ(outcome().cantidadCascos, 6);
  EXPECT_EQ(t.store.get("cantidadCascos"), 6);
  EXPECT_EQ(t.backend.writes, 0) << "the rebuild is not followed by a save";
}

// Hand-edited ratings far outside 0 to 3 count as the nearer end and stay
// as written; the sum cannot wrap.
TEST_F(Outcome, RatingsOutOfRangeCountClampedAndAreKeptAsWritten) {
  t.store.set("Taberna_LVL1", 2147483647);
  t.store.set("Taberna_LVL2", 2147483647);
  t.store.set("Feria_LVL1", -2147483647 - 1);
  t.store.set("Feria_LVL2", 2);
  open();  // won: three helmets under the fixture's own name
  EXPECT_EQ(t.store.get("cantidadCascos"), 3 + 3 + 0 + 2 + 3);
  EXPECT_EQ(t.store.get("Taberna_LVL1"), 2147483647);
  EXPECT_EQ(t.store.get("Feria_LVL1"), -2147483647 - 1);
}

TEST_F(Outcome, ArrivalsStopTheirGoblinAndTheLevelEndsWhenTheLastOneSentOutIsIn) {
  open([&] { sendGrold(); });
  EXPECT_EQ(outcome().GoblinsOnTrigger, 1);
  EXPECT_EQ(outcome().GoblinsActivos, 2);
  EXPECT_TRUE(measures(Goblin::Hink).stop);
  EXPECT_FALSE(measures(Goblin::Grold).stop);
  t.frames(10);
  EXPECT_FALSE(active("desempeño_PopUp")) << "Grold is still out";
  EXPECT_FALSE(outcome().Paso);

  groldArrives();
  EXPECT_TRUE(measures(Goblin::Grold).stop);
  EXPECT_TRUE(active("desempeño_PopUp"));
  EXPECT_TRUE(outcome().Paso);
  EXPECT_EQ(t.w().timeScale(), 0.0f);
  EXPECT_EQ(plays("SFX_victory"), 1u);
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicET1").state(), gf::AudioState::Stopped);
  EXPECT_FALSE(active("DerrotaS"));
  EXPECT_TRUE(outcome().activo[static_cast<std::size_t>(Goblin::Hink)]);
  EXPECT_TRUE(outcome().activo[static_cast<std::size_t>(Goblin::Grold)]);
  EXPECT_FALSE(outcome().activo[static_cast<std::size_t>(Goblin::Imox)]);
}

TEST_F(Outcome, ADirtyTableLeftLosesTheLevelOnceAndStoresNothing) {
  open([&] { t.obj("MesaT1_1").setTag("MesaT1"); });
  EXPECT_TRUE(active("DerrotaS"));
  EXPECT_TRUE(active("condicion"));
  EXPECT_FALSE(active("condicion2")) << "that one says the time ran out";
  EXPECT_FALSE(active("desempeño_PopUp"));
  EXPECT_EQ(outcome().MesasSucias, 1);
  EXPECT_EQ(t.w().timeScale(), 0.0f);
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicET1").state(), gf::AudioState::Stopped);
  t.w().setTimeScale(1);  // the outcome has decided: later frames change nothing
  t.frames(5);
  EXPECT_EQ(plays("SFXderrota"), 1u);
  EXPECT_EQ(plays("SFX_victory"), 0u);
  EXPECT_FALSE(t.store.has(kScene));
  EXPECT_EQ(t.backend.writes, 0);
}

// Play after the route button with no route drawn: no goblin is tagged, and
// the level is decided on the zone's first frame by the tables alone.
TEST_F(Outcome, WithNoGoblinSentOutTheFirstFrameDecides) {
  for (const bool dirty : {true, false}) {
    SCOPED_TRACE(dirty ? "a dirty table" : "no dirty table");
    gf::Registry::instance().resetStatics();
    open([&] {
      t.obj("Hink").setTag("Untagged");
      if (dirty) t.obj("MesaT1_1").setTag("MesaT2");
    });
    EXPECT_EQ(outcome().GoblinsActivos, 0);
    EXPECT_EQ(active("DerrotaS"), dirty);
    EXPECT_EQ(active("desempeño_PopUp"), !dirty);
    if (!dirty)
      for (const game::GoblinRow& g : game::kGoblins) {
        EXPECT_EQ(text("textTiempo" + std::string(g.name)), "No limpió.") << g.name;
        EXPECT_EQ(text("textDistancia" + std::string(g.name)), "No limpió.") << g.name;
      }
  }
}

TEST_F(Outcome, AWinFillsTheResultsPanel) {
  open([&] {
    sendGrold();
    countdownUsed(30);
    M::tiempoDesdePlay = 45.6f;
    M::tiempoDesdeRuta = 20.2f;
    M::activarCronometroGoblinPlay = M::activarCronometroGoblinRuta = M::activarTiempoGeneral = true;
    ActivateDesempñeoW::compensacion = 6;
    measures(Goblin::Hink) = {10, 12.4f, false};
    measures(Goblin::Grold) = {7, 20.6f, false};
  });
  groldArrives();
  EXPECT_FALSE(M::activarCronometroGoblinPlay);
  EXPECT_FALSE(M::activarCronometroGoblinRuta);
  EXPECT_FALSE(M::activarTiempoGeneral);
  EXPECT_FLOAT_EQ(M::tiempoEnPartida, 30);

  EXPECT_EQ(text("textTiempoHink"), "12 segs");
  EXPECT_EQ(text("textDistanciaHink"), "12.00 m");
  EXPECT_EQ(text("textTiempoGrold"), "21 segs");
  EXPECT_EQ(text("textDistanciaGrold"), "8.40 m");
  for (const char* g : {"Hagob", "Shagal", "Imox"}) {
    EXPECT_EQ(text(std::string("textTiempo") + g), "No limpió.") << g;
    EXPECT_EQ(text(std::string("textDistancia") + g), "No limpió.") << g;
  }
  // 100 - (1000 + 700) / 100 + 6
  EXPECT_FLOAT_EQ(outcome().espacioAux, 1700);
  EXPECT_EQ(text("space"), "89%");
  EXPECT_EQ(text("totalTime"), "46 segs");
  EXPECT_EQ(text("tiempoRuta"), "20 segs");
  EXPECT_EQ(text("tiempoUbicacionMesas"), "30 segs");
  EXPECT_TRUE(active("casco3"));
  EXPECT_FALSE(active("casco2"));
  EXPECT_FALSE(active("casco1"));
  EXPECT_TRUE(active("CabezaHink")) << "the carousel opens on Hink";
  EXPECT_TRUE(active("textTiempoHink"));
}

// The space score of the outcome as the panel shows it: Hink alone on a
// route of N cells, the table store's contacts as they stand.
TEST_F(Outcome, TheSpaceScoreDividesByTheFreeCells) {
  struct Case {
    std::int32_t cells, small, medium, compensation, route;
    const char* shown;
  };
  const Case cases[] = {
      {100, 0, 0, 6, 10, "96%"},   // the tavern's first level
      {100, 0, 0, 6, 13, "93%"},
      {100, 4, 3, 6, 10, "95%"},   // 100 - 1000 / 90 + 6
      {101, 0, 0, 8, 10, "98%"},   // a fair: 100 - 1000 / 101 + 8
      {112, 0, 0, 6, 0, "106%"},   // a castle, no cell walked
      {100, 100, 0, 6, 10, "106%"},  // no free cells: nothing walked over them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.cells) + " cells, contacts " + std::to_string(c.small) + "/" +
                 std::to_string(c.medium) + ", route " + std::to_string(c.route));
    gf::Registry::instance().resetStatics();
    open([&] {
      outcome().celdasEstapa = c.cells;
      AlmNumMesas::cantT1 = c.small;
      AlmNumMesas::cantT2 = c.medium;
      ActivateDesempñeoW::compensacion = c.compensation;
      measures(Goblin::Hink).distancia = c.route;
    });
    EXPECT_EQ(text("space"), c.shown);
  }
}

// A level file the catalogue does not list scores over its chapter's floor.
TEST_F(Outcome, ALevelOutsideTheCatalogueHasItsChaptersCells) {
  t.w().loadSceneNow("flow_level_outside");  // a tavern floor
  EXPECT_EQ(t.comp<ActivateDesempñeoW>("ZonaSalida").celdasEstapa, 100);
}

TEST(OutcomeRules, HelmetsByTimeUsedAndSpaceScore) {
  struct Case {
    float used, space;
    std::int32_t helmets;
  };
  const Case cases[] = {
      {30, 96, 3}, {35, 96, 2}, {41, 96, 1},      // the time limits still qualify
      {30, 88, 2}, {30, 88.01f, 3},                // the score limits do not
      {40, 78, 1}, {40, 78.01f, 2}, {40.01f, 96, 1},
      {-5, 100, 3},                                // a countdown raised past its start
  };
  for (const Case& c : cases)
    EXPECT_EQ(rules::helmets(c.used, c.space), c.helmets) << c.used << " s, " << c.space;
}

TEST_F(Outcome, TheRatingShowsItsOneDisplay) {
  struct Case {
    float used;
    std::int32_t route;  // cells of Hink's route: 100 - route with no compensation
    const char* shown;
  };
  const Case cases[] = {{30, 4, "casco3"}, {35, 4, "casco2"}, {41, 4, "casco1"}, {30, 12, "casco2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.used) + " s, route " + std::to_string(c.route));
    gf::Registry::instance().resetStatics();
    open([&] {
      countdownUsed(c.used);
      measures(Goblin::Hink).distancia = c.route;
    });
    for (const char* display : {"casco1", "casco2", "casco3"})
      EXPECT_EQ(active(display), std::string(display) == c.shown) << display;
  }
}

TEST_F(Outcome, ABetterRatingIsStoredWithItsGainAndSaved) {
  t.store.set(kScene, 2);
  t.store.set("Feria_LVL3", 2);
  open();  // three helmets: no time used, nothing walked
  EXPECT_EQ(t.store.get(kScene), 3);
  EXPECT_EQ(t.store.get("cantidadCascos"), 3) << "the rebuilt total, 2, and the gain of 1";
  EXPECT_EQ(outcome().temporalComparacion, 3);
  EXPECT_EQ(ActivateDesempñeoW::nombreNivel, kScene);
  ASSERT_EQ(t.backend.writes, 1);
  const auto saved = nlohmann::json::parse(*t.backend.content);
  EXPECT_EQ(saved[kScene], 3);
  EXPECT_EQ(saved["cantidadCascos"], 3);
  EXPECT_TRUE(t.logged("EN TU MOCHILA DE CASCOS TENESSSSSS: 3"));
  EXPECT_TRUE(t.logged("SEGUARDO: 3"));
}

TEST_F(Outcome, ARatingNoBetterThanTheStoredOneWritesNothing) {
  struct Case {
    float used;
    std::int32_t rating;
  };
  for (const Case c : {Case{45, 1}, Case{0, 3}}) {  // lower, and the same
    SCOPED_TRACE("rated " + std::to_string(c.rating));
    gf::Registry::instance().resetStatics();
    t.store.set(kScene, 3);
    t.store.set("Taberna_LVL2", 2);
    t.store.set("cantidadCascos", 2);
    t.store.save();
    const int writes = t.backend.writes;
    open([&] { countdownUsed(c.used); });
    EXPECT_TRUE(active("casco" + std::to_string(c.rating)));
    EXPECT_EQ(t.store.get(kScene), 3);
    EXPECT_EQ(t.store.get("cantidadCascos"), 2);
    EXPECT_EQ(outcome().temporalComparacion, 3);
    EXPECT_EQ(t.backend.writes, writes);
    EXPECT_FALSE(t.logged("SEGUARDO"));
  }
}

// The progress file as a player's disk keeps it: written by the run that won,
// read back by the next one.
TEST(OutcomeProgress, AWinIsOnDiskAndTheNextRunReadsItBack) {
  namespace fs = std::filesystem;
  const fs::path saves = fs::path(::testing::TempDir()) / "gf_outcome_saves";
  fs::remove_all(saves);
  auto run = [&](const std::string& scene, const std::string& script) {
    gf::Registry::instance().resetStatics();
    gf::RunnerOptions o;
    o.game.scene = scene;
    o.game.scenesDir = GF_SOURCE_DIR "/tests/fixtures/scenes";
    o.saveDir = saves.string();
    o.scriptText = script;
    std::ostringstream out, err;
    const int code = gf::runHeadless(o, out, err);
    EXPECT_EQ(code, 0) << err.str();
  };
  run("outcome_exit", "frames 1\nexpect active name:casco3 == true\n");
  std::ifstream in(saves / "progress.json");
  ASSERT_TRUE(in) << "no progress file in " << saves;
  const auto file = nlohmann::json::parse(in);
  EXPECT_EQ(file["outcome_exit"], 3);
  EXPECT_EQ(file["cantidadCascos"], 3);

  run("engine_runner", "expect store outcome_exit == 3\nexpect store cantidadCascos == 3\n");
  fs::remove_all(saves);
}

TEST_F(Outcome, TheCarouselWrapsAroundBothWays) {
  open();
  auto& carousel = t.comp<controlDesempeño>("Carrusel");
  auto shown = [&] {
    std::string on;
    for (const char* g : {"Hink", "Grold", "Shagal", "Hagob", "Imox"})
      if (active(std::string("Cabeza") + g)) on += (on.empty() ? "" : "+") + std::string(g);
    return on;
  };
  ASSERT_EQ(shown(), "Hink");
  // Each step: the count the arrows leave, then what the next frame shows and
  // the count it leaves.
  struct Step {
    std::int32_t cont;
    const char* shows;
    std::int32_t after;
  };
  const Step steps[] = {
      {-1, "Imox", 4},    // back from Hink: Imox in the same frame
      {5, "Imox", 0},     // on from Imox: the heads stay one frame...
      {0, "Hink", 0},     // ...and Hink follows
      {6, "Hink", 6},     // two presses in one frame: nothing moves
      {-2, "Hink", -2},
      {3, "Hagob", 3},    // until the count comes back
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("cont " + std::to_string(s.cont));
    carousel.cont = s.cont;
    t.frames(1);
    EXPECT_EQ(shown(), s.shows);
    EXPECT_EQ(carousel.cont, s.after);
  }
}

}  // namespace
}  // namespace gftest
