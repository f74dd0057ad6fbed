#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "tutorials/ActivarDialogoTUto1.h"
#include "tutorials/BotonPlayTuto1.h"
#include "tutorials/Cambio2.h"
#include "tutorials/LLegadaDialogo.h"

namespace gftest {
namespace {

// Frames of a quarter second: the limits (2, 3, 5, 6 and 8 s) are reached
// exactly, so a step that fires on its limit proves the comparison is "at
// least".
constexpr float kQuarter = 0.25f;

struct StepCase {
  const char* step;
  float limit;
  // Each referenced object and whether the step shows (true) or hides it.
  std::vector<std::pair<const char*, bool>> effects;
};

const std::vector<StepCase>& steps() {
  static const std::vector<StepCase> s = {
      {"Cambio2", 8, {{"Jiff3", false}, {"Jiff5", true}, {"MarcarRuta", true}}},
      {"Cambio3", 8, {{"Jiff7", false}, {"Jiff8", true}}},
      {"Cambio4", 8, {{"Jiff8", false}, {"Jiff9", true}, {"MarcoTiempo", true}}},
      {"Cambio5", 8, {{"Jiff9", false}, {"Jiff10", true}}},
      {"Cambio6", 8, {{"Jiff10", false}, {"Jiff11", true}, {"BotonPlay", true}}},
      {"Cambio7", 6,
       {{"Jiff4", true}, {"Mozos", true}, {"Comiendo", false}, {"MesasSuciasPequeñas", true},
        {"MesasSuciasPequeñas2", true}, {"MesasSuciasPequeñas3", true}, {"MesasSuciasMedianas", true},
        {"MesasSuciasMedianas2", true}, {"Jiff7", false}}},
      {"Cambio8", 5, {{"Jiff6", false}, {"Jiff7", true}}},
      {"TiempoBoton", 3, {{"BotonSiguiente", true}}},
      {"UltimoJiff", 2, {{"JiffFinal", true}}},
  };
  return s;
}

// A world with nothing loaded: each test makes the objects it needs.
class Steps : public ::testing::Test {
 protected:
  void SetUp() override { gf::Registry::instance().resetStatics(); }

  // The step on an object of its own, each reference on an object in the
  // state opposite to what the step makes of it.
  static gf::Component& make(TestWorld& w, const StepCase& c, std::vector<gf::GameObject*>& targets) {
    gf::GameObject& holder = w.w().createObject(std::string(c.step) + "Objeto");
    const gf::ClassInfo& cls = *gf::Registry::instance().find(c.step);
    gf::Component& step = w.w().addComponent(holder, cls);
    for (const auto& [field, shows] : c.effects) {
      gf::GameObject& target = w.w().createObject(field);
      target.setActive(!shows);
      cls.field(field)->set(step, gf::ObjRef(&target));
      targets.push_back(&target);
    }
    return step;
  }
  static void quarters(TestWorld& w, int n) {
    for (int i = 0; i < n; ++i) w.w().frame(kQuarter);
  }
  void quarters(int n) { quarters(t, n); }
  gf::Component& make(const StepCase& c, std::vector<gf::GameObject*>& targets) { return make(t, c, targets); }
  TestWorld t;
};

TEST_F(Steps, EachTimedStepActsOnItsLimitAndNotBefore) {
  for (const StepCase& c : steps()) {
    SCOPED_TRACE(c.step);
    TestWorld w;
    std::vector<gf::GameObject*> targets;
    make(w, c, targets);
    const int frames = static_cast<int>(c.limit / kQuarter);
    quarters(w, frames - 1);
    for (std::size_t i = 0; i < targets.size(); ++i)
      EXPECT_EQ(targets[i]->activeSelf(), !c.effects[i].second) << c.effects[i].first << " before the limit";
    quarters(w, 1);
    for (std::size_t i = 0; i < targets.size(); ++i)
      EXPECT_EQ(targets[i]->activeSelf(), c.effects[i].second) << c.effects[i].first << " at the limit";
  }
}

// The meal's end in the first tutorial stops the diners' sound and hands over
// to the music, as a tutorial's meal does.
TEST_F(Steps, Cambio7StopsTheAmbienceAndPlaysTheMusic) {
  const StepCase& c = steps()[5];
  ASSERT_STREQ(c.step, "Cambio7");
  std::vector<gf::GameObject*> targets;
  gf::Component& step = make(c, targets);
  auto& ambience = t.w().add<gf::AudioSource>(t.w().createObject("Ambiente"));
  auto& music = t.w().add<gf::AudioSource>(t.w().createObject("Musica"));
  const gf::ClassInfo& cls = step.classInfo();
  cls.field("SfxAmbientacion")->set(step, gf::ObjRef(&ambience.object()));
  cls.field("MusicaEta")->set(step, gf::ObjRef(&music.object()));
  t.w().frame(kQuarter);
  ambience.play();
  quarters(static_cast<int>(c.limit / kQuarter) - 1);
  EXPECT_EQ(ambience.state(), gf::AudioState::Stopped);
  EXPECT_EQ(music.state(), gf::AudioState::Playing);
}

// What every timed step shares, shown on Cambio2: the timer counts only the
// frames in which its object is active and goes on from where it stopped;
// from the limit on, the effects come back in every frame; frozen time holds
// it.
TEST_F(Steps, ATimedStepCountsOnlyWhileItsObjectIsShownAndNeverStartsAgain) {
  std::vector<gf::GameObject*> targets;
  auto& step = static_cast<Cambio2&>(make(steps()[0], targets));
  gf::GameObject& jiff3 = *targets[0];
  gf::GameObject& jiff5 = *targets[1];
  gf::GameObject& holder = step.object();

  quarters(20);  // 5 s shown
  holder.setActive(false);
  quarters(40);  // 10 s hidden count for nothing
  EXPECT_FLOAT_EQ(step.tiempo_Start, 5.0f);
  holder.setActive(true);
  quarters(11);  // 2.75 s more
  EXPECT_TRUE(jiff3.activeSelf());
  quarters(1);  // 3 s after it was shown again
  EXPECT_FALSE(jiff3.activeSelf());
  EXPECT_TRUE(jiff5.activeSelf());

  // Past the limit, every frame applies the effects again.
  jiff3.setActive(true);
  jiff5.setActive(false);
  quarters(1);
  EXPECT_FALSE(jiff3.activeSelf());
  EXPECT_TRUE(jiff5.activeSelf());

  t.w().setTimeScale(0);
  const float held = step.tiempo_Start;
  quarters(8);
  EXPECT_EQ(step.tiempo_Start, held);
}

// The contact steps of the first tutorial answer Hink's markers only, and the
// Play button's step acts when its object is first shown.
TEST_F(Steps, ContactStepsAnswerHinksMarkersOnly) {
  t.w().loadSceneNow("tutorials_steps");
  t.frames(2);
  EXPECT_FALSE(t.obj("Jiff7").activeSelf());
  EXPECT_FALSE(t.obj("Jiff8").activeSelf());
  for (const char* tag : {"RedShade", "pg0", "Hink"}) {
    SCOPED_TRACE(tag);
    t.obj("Marca").setTag(tag);
    t.obj("Marca").setPosition({0, 0, 0});
    t.frames(2);
    t.obj("Marca").setPosition({5, 0, 0});
    t.frames(2);
    t.obj("Marca").setPosition({-5, 0, 0});
    t.frames(2);
    EXPECT_FALSE(t.obj("Jiff7").activeSelf());
    EXPECT_FALSE(t.obj("Jiff8").activeSelf());
    EXPECT_TRUE(t.obj("MesaIdle1").activeSelf());
  }
  t.obj("Marca").setTag("BlueShade");
  t.obj("Marca").setPosition({0, 0, 0});
  t.frames(2);
  EXPECT_TRUE(t.obj("Jiff7").activeSelf());
  t.obj("Marca").setPosition({5, 0, 0});
  t.frames(2);
  EXPECT_TRUE(t.obj("Jiff8").activeSelf());
  for (const char* hidden : {"MesaIdle1", "MesaIdle2", "BotonRuta", "MarcoTiempo", "Mozos"})
    EXPECT_FALSE(t.obj(hidden).activeSelf()) << hidden;

  EXPECT_FALSE(t.obj("BotonPlay").activeSelf());
  t.obj("Aviso").setActive(true);
  t.frames(1);
  EXPECT_TRUE(t.obj("BotonPlay").activeSelf());
}

}  // namespace
}  // namespace gftest
