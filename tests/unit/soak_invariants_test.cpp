// The soak's rules (tests/soak/invariants.h) catch what they are there for,
// and hold on the game as it is.
#include <gtest/gtest.h>

#include <memory>

#include "app/game.h"
#include "platform/registry.h"
#include "soak/invariants.h"

namespace {

class SoakRules : public ::testing::Test {
 protected:
  void SetUp() override { gf::Registry::instance().resetStatics(); }
  void TearDown() override { gf::Registry::instance().resetStatics(); }

  // A program on the game's scenes, from its first scene or from none.
  void start(bool fromFirstScene, std::optional<std::string> progress = std::nullopt) {
    auto backend = std::make_unique<gf::MemoryStoreBackend>();
    backend->content = std::move(progress);
    gf::GameOptions o;
    o.startEmpty = !fromFirstScene;
    game = std::make_unique<gf::Game>(o, std::move(backend));
    rules = std::make_unique<soak::Invariants>(fromFirstScene);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->tick(1.0f / 60);
  }
  std::string broken() {
    const auto b = rules->check(*game);
    return b ? b->invariant + ": " + b->detail : "";
  }

  std::unique_ptr<gf::Game> game;
  std::unique_ptr<soak::Invariants> rules;
};

TEST_F(SoakRules, HoldOnTheGameAsItOpens) {
  start(true);
  for (int i = 0; i < 600; ++i) {  // the splash, its fade, the menu
    frames(1);
    ASSERT_EQ(broken(), "") << "frame " << i;
  }
  EXPECT_EQ(game->world->sceneName(), "MenuPrincipal");
  // Each load seen, so that what a scene leaves behind is found.
  EXPECT_EQ(rules->scenesLoaded(), 2u);
}

TEST_F(SoakRules, TheTimeScaleIsZeroOrOne) {
  start(false);
  game->world->loadSceneNow("MenuPrincipal");
  for (float s : {0.0f, 1.0f}) {
    game->world->setTimeScale(s);
    EXPECT_EQ(broken(), "") << s;
  }
  game->world->setTimeScale(0.5f);
  EXPECT_EQ(broken(), "timescale: the time scale is 0.5, not 0 or 1");
}

TEST_F(SoakRules, NoCounterBelowZero) {
  for (const char* counter : {"AlmNumMesas.cantT1", "AlmNumMesas.cantT2", "MesasTuto.cantT1", "MesasTuto2.cantT2",
                              "MesasTutorialUlti.AlmNumMesas.cantT1", "MainMenu_Man.contS", "Hink_IA.distanciaHink"}) {
    SCOPED_TRACE(counter);
    gf::Registry::instance().resetStatics();
    start(false);
    game->world->loadSceneNow("MenuPrincipal");
    const gf::StaticInfo* s = gf::Registry::instance().findStatic(counter);
    ASSERT_NE(s, nullptr);
    s->set(std::int32_t{3});  // odd or even, a store may count any number of contacts
    EXPECT_EQ(broken(), "");
    s->set(std::int32_t{-1});
    const auto b = rules->check(*game);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->detail, std::string(counter) + " is -1, below zero");
    EXPECT_EQ(b->expect, std::vector<std::string>{"expect static " + std::string(counter) + " >= 0"});
  }
}

TEST_F(SoakRules, TheHelmetTotalIsTheSumOfTheRatingsFromTheFirstMomentItIs) {
  // A total altered outside the game is trusted until an outcome rebuilds it.
  start(false, R"({ "Taberna_LVL1": 2, "cantidadCascos": 5 })");
  game->world->loadSceneNow("MenuPrincipal");
  EXPECT_EQ(broken(), "");
  game->store.set("cantidadCascos", 2);
  EXPECT_EQ(broken(), "");
  game->store.set("Feria_LVL2", 1);
  const auto b = rules->check(*game);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->detail, "\"cantidadCascos\" is 2 but the levels' ratings add up to 3");
  EXPECT_EQ(b->expect, std::vector<std::string>{"expect store cantidadCascos == 3"});
}

TEST_F(SoakRules, PlayAddsToASceneWithinABound) {
  start(false);
  game->world->loadSceneNow("MenuPrincipal");
  EXPECT_EQ(broken(), "");
  const std::size_t loaded = game->world->objects().size();
  for (std::size_t i = 0; i < soak::Invariants::kMostAdded; ++i) game->world->createObject("Marcador");
  EXPECT_EQ(broken(), "");
  game->world->createObject("Marcador");
  EXPECT_EQ(broken(), "growth: " + std::to_string(loaded + soak::Invariants::kMostAdded + 1) + " objects, " +
                          std::to_string(soak::Invariants::kMostAdded + 1) + " more than the scene had once loaded");
  // A new scene is a new count.
  game->world->loadSceneNow("MenuPrincipal");
  EXPECT_EQ(broken(), "");
}

TEST_F(SoakRules, OneMenuMusicAndOneClickSoundOnceTheMenuHasRun) {
  start(true);
  frames(1);
  // The splash loaded again makes a second click sound: the menu has not run yet.
  game->world->loadSceneNow("Presentacion");
  EXPECT_EQ(broken(), "");
  game->world->loadSceneNow("MenuPrincipal");
  EXPECT_EQ(broken(), "sounds: 2 objects named \"ButtonSfx\", not one");

  // A program that opened on another scene has neither, and needs neither.
  gf::Registry::instance().resetStatics();
  start(false);
  game->world->loadSceneNow("MenuPrincipal");
  EXPECT_EQ(broken(), "");
}

}  // namespace
