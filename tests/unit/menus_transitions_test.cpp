#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine_fixture.h"
#include "menus/BGSoundScript.h"
#include "menus/Fades.h"
#include "platform/registry.h"

namespace gftest {
namespace {

class Transitions : public ::testing::Test {
 protected:
  void SetUp() override { gf::Registry::instance().resetStatics(); }
  std::size_t named(const std::string& name) {
    std::size_t n = 0;
    for (auto* o : t.w().objects()) n += o->name() == name && !o->destroyed();
    return n;
  }
  Fades& fade() { return t.comp<Fades>("Fundido"); }
  TestWorld t;
};

TEST_F(Transitions, OneMusicHolderIsKeptAndNoDestruyasKeepsEveryCopy) {
  t.w().loadSceneNow("Presentacion");
  gf::GameObject* kept = t.w().find("MusicMenu");
  t.frames(1);
  t.w().loadSceneNow("MenuPrincipal");
  EXPECT_EQ(named("MusicMenu"), 1u);
  EXPECT_EQ(named("ButtonSfx"), 1u);

  // The splash again: its holder goes at once, the kept one plays on; its
  // click-sound object is one more.
  t.w().loadSceneNow("Presentacion");
  EXPECT_EQ(named("MusicMenu"), 1u);
  EXPECT_EQ(t.w().find("MusicMenu"), kept);
  EXPECT_EQ(t.comp<gf::AudioSource>("MusicMenu").state(), gf::AudioState::Playing);
  EXPECT_EQ(named("ButtonSfx"), 2u);
  EXPECT_NE(t.w().find("Fundido"), nullptr) << "the rest of the scene loads as usual";

  // A kept holder whose object is gone counts as none: the next one stays.
  t.w().destroy(kept);
  t.frames(1);
  t.w().loadSceneNow("Presentacion");
  t.frames(1);
  t.w().loadSceneNow("MenuPrincipal");
  EXPECT_EQ(named("MusicMenu"), 1u);
  EXPECT_EQ(BGSoundScript::instance.get(), t.w().find("MusicMenu"));
}

TEST_F(Transitions, TheSplashFadesOnTheFrameAfterFiveSecondsAndLoadsTheMenuThreeSecondsLater) {
  t.w().loadSceneNow("Presentacion");
  int frame = 0;
  float waited = 0;
  while (!fade().fadeOutOn && frame < 400) {
    waited = fade().segSt;
    t.frames(1);
    ++frame;
  }
  // The frame that found more than 5 s waited began the fade, and counts.
  EXPECT_GT(waited, Fades::kWait);
  EXPECT_EQ(fade().segSt, waited);
  EXPECT_FLOAT_EQ(fade().segCh, 1.0f / 60);
  EXPECT_EQ(t.comp<gf::AnimationPlayer>("Fundido").state, "Fade Out");
  EXPECT_EQ(frame, 301) << "300 frames of 1/60 s are 5 s";

  int fading = 1;
  while (t.w().sceneName() == "Presentacion" && fading < 400) {
    t.frames(1);
    ++fading;
  }
  EXPECT_EQ(t.w().sceneName(), "MenuPrincipal");
  EXPECT_NEAR(fading, 180, 1) << "frames from the fade's first to the menu";
}

TEST_F(Transitions, APressOrAKeySkipsTheWaitAndFrozenTimeHoldsTheTimer) {
  for (const bool key : {false, true}) {
    SCOPED_TRACE(key ? "key" : "press");
    t.w().loadSceneNow("Presentacion");
    t.frames(30);
    if (key) t.w().input().keyDown();
    else t.w().input().pointerDown(900, 600);
    t.frames(1);
    EXPECT_TRUE(fade().fadeOutOn);
    EXPECT_LT(fade().segSt, 1.0f);
    t.w().input().pointerUp(900, 600);
    t.frames(178);
    EXPECT_EQ(t.w().sceneName(), "Presentacion");
    t.frames(3);
    EXPECT_EQ(t.w().sceneName(), "MenuPrincipal") << "about 3 s after the press";
  }

  t.w().loadSceneNow("Presentacion");
  t.w().setTimeScale(0);
  t.frames(600);
  EXPECT_EQ(fade().segSt, 0.0f);
  EXPECT_EQ(t.w().sceneName(), "Presentacion");
  t.w().setTimeScale(1);
}

TEST_F(Transitions, OnlyHinkEnteringATutorialZoneAsksForTheNextTutorial) {
  t.w().loadSceneNow("menus_zones");
  gf::GameObject& goblin = t.obj("Goblin");
  const auto asked = [&](const std::string& scene) {
    return t.w().loadingName() == scene || t.w().refusedLoad() == scene;
  };
  goblin.setPosition({0, 0, 0});  // Grold walks in: nothing
  t.frames(2);
  EXPECT_FALSE(t.obj("Pantalla1").activeSelf());
  EXPECT_FALSE(asked("TutoLvl2"));

  // Each zone from a fresh load: the tutorial asked for replaces the scene
  // a few frames on.
  for (const auto& [x, screen, scene] : {std::tuple{0.0f, "Pantalla1", "TutoLvl2"}, {10.0f, "Pantalla2", "TutoLvl3"}}) {
    t.w().loadSceneNow("menus_zones");
    gf::GameObject& hink = t.obj("Goblin");
    hink.setTag("Hink");
    hink.setPosition({x, 0, 0});
    t.frames(1);
    EXPECT_TRUE(t.obj(screen).activeSelf()) << scene;
    EXPECT_TRUE(asked(scene)) << scene;
  }
}

TEST_F(Transitions, TheFrameRateReadoutAveragesAndShowsInfinityPastWhatItCanShow) {
  t.w().loadSceneNow("menus_fps");
  const auto shown = [&] { return t.comp<gf::Text>("FPS").text; };
  t.frames(1);
  EXPECT_EQ(shown(), "600");
  t.frames(1);
  EXPECT_EQ(shown(), "316");
  t.frames(200);
  EXPECT_EQ(shown(), "60");

  // Frozen: the average decays and the figure climbs, then reads infinite.
  t.w().setTimeScale(0);
  t.frames(20);
  const int climbed = std::stoi(shown());  // 60 / 0.9^20, about 493
  EXPECT_GT(climbed, 480);
  EXPECT_LT(climbed, 500);
  t.frames(60);
  EXPECT_EQ(shown(), "∞");

  // Frame time 0 from the very first frame.
  t.w().loadSceneNow("menus_fps");
  t.frames(1);
  EXPECT_EQ(shown(), "∞");
  t.w().setTimeScale(1);
}

}  // namespace
}  // namespace gftest
