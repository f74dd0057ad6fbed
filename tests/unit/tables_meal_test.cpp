#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "flow/UI_Ingame_Manager.h"
#include "platform/registry.h"
#include "tables/Comiendo2.h"
#include "tables/MesaIncAnim.h"

namespace gftest {
namespace {

// A tutorial's meal lasts 6 s of its own clock and leaves the countdown
// alone; at its end the scene's dirty tables show and the music starts.
// Time frozen, it waits.
TEST(Meals, ATutorialsMealShowsItsDirtyTablesAfterSixSeconds) {
  gf::Registry::instance().resetStatics();
  TestWorld t("tables_meal");
  UI_Ingame_Manager::activarTiempoGeneral = false;
  auto& meal = t.comp<Comiendo2>("Comiendo");
  const char* dirty[] = {"Sucia1", "Sucia2", "Sucia3", "SuciaM1", "SuciaM2"};

  t.w().setTimeScale(0);
  t.frames(100);
  EXPECT_EQ(meal.tiempo_Start, 0.0f);
  t.w().setTimeScale(1);

  float before = 0;
  while (t.obj("Comiendo").activeSelf()) {
    before = meal.tiempo_Start;
    for (const char* d : dirty) ASSERT_FALSE(t.obj(d).activeSelf()) << d;
    t.frames(1);
    ASSERT_LT(t.w().frameCount(), 600);
  }
  EXPECT_LT(before, 6.0f);
  EXPECT_GE(meal.tiempo_Start, 6.0f) << "the frame that reaches 6 s ends the meal";
  for (const char* d : dirty) EXPECT_TRUE(t.obj(d).activeSelf()) << d;
  EXPECT_EQ(t.comp<gf::AudioSource>("SfxAmbientacion").state(), gf::AudioState::Stopped);
  EXPECT_EQ(t.comp<gf::AudioSource>("Musica").state(), gf::AudioState::Playing);
  EXPECT_FALSE(UI_Ingame_Manager::activarTiempoGeneral) << "a tutorial's meal leaves the countdown alone";
}

// A second after it starts, a table catches fire, once; its clock runs on.
TEST(Meals, ATableCatchesFireOneSecondAfterItStarts) {
  TestWorld t("tables_meal");
  auto& fire = t.comp<MesaIncAnim>("MesaEnLlamas");
  auto& anim = t.comp<gf::AnimationPlayer>("MesaEnLlamas");
  while (!fire.paso) {
    ASSERT_EQ(anim.state, "Idle");
    t.frames(1);
    ASSERT_LT(t.w().frameCount(), 100);
  }
  EXPECT_GE(fire.timeSt, 1.0f);
  EXPECT_LT(fire.timeSt - 1.0f / 60, 1.0f);
  EXPECT_EQ(anim.state, "ObsMesaIncendiada2");
  // Put out by hand, it stays out: the switch is made once.
  anim.play("Idle");
  t.frames(60);
  EXPECT_EQ(anim.state, "Idle");
  EXPECT_GT(fire.timeSt, 1.9f);
}

}  // namespace
}  // namespace gftest
