#include <gtest/gtest.h>

#include <string>

#include "flow_fixture.h"
#include "goblins/PjComponentController.h"
#include "placement/AlmNumMesas.h"
#include "placement/MesasTuto.h"
#include "placement/MesasTuto2.h"
#include "placement/MesasTutorialUlti.h"
#include "tutorials/Ingame.h"
#include "tutorials/Tutorial1.h"
#include "tutorials/Tutorial2.h"
#include "tutorials/Tutorial3.h"

namespace gftest {
namespace {

// The tutorials in their own scenes, entered from the menu (the persistent
// sound objects exist).
class Tutorials : public FlowTest {
 protected:
  gf::Component& controller() { return *t.obj("Controller").componentByType(cls_); }
  // Runs one of the controller's operations as its button would.
  void run(const std::string& op) {
    const gf::OpInfo* o = controller().classInfo().op(op);
    ASSERT_NE(o, nullptr) << op;
    o->run(controller());
  }
  void enterTutorial(const std::string& scene, const std::string& cls) {
    cls_ = cls;
    enter(scene);
  }
  bool activator() { return t.comp<PjComponentController>("Controller").enabled(); }
  std::uint64_t clicks() { return plays("ButtonSfx"); }
  // A replay or an exit loads at the end of the frame it runs in.
  void settle() { t.frames(1); }

  std::string cls_;
};

// Each tutorial starts with time running behind its start panel, and with its
// own store counting only the tables that rest on it now, whatever an earlier
// visit left: a scene load drops contacts without ending them.
TEST_F(Tutorials, EachStartsWithTimeRunningAndItsOwnStoreCountingAfresh) {
  struct Case {
    const char* scene;
    const char* cls;
    std::int32_t* small;
    std::int32_t* medium;
    std::int32_t smallResting, mediumResting;  // one contact per resting table
    const char* clock;
  };
  const Case cases[] = {
      {"TutoLvl1", "Tutorial1", &MesasTuto::cantT1, &MesasTuto::cantT2, 0, 0, " 60"},  // the tables come later
      {"TutoLvl2", "Tutorial2", &MesasTuto2::cantT1, &MesasTuto2::cantT2, 2, 2, " 60"},
      {"TutoLvl3", "Tutorial3", &MesasTutorialUlti::AlmNumMesas::cantT1, &MesasTutorialUlti::AlmNumMesas::cantT2, 3, 0,
       "60"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    gf::Registry::instance().resetStatics();
    *c.small = 6;
    *c.medium = 4;
    AlmNumMesas::cantT1 = 3;
    t.w().setTimeScale(0);
    enterTutorial(c.scene, c.cls);
    t.frames(1);
    EXPECT_EQ(t.w().timeScale(), 1.0f);
    EXPECT_TRUE(active("CapaST"));
    EXPECT_EQ(*c.small, c.smallResting);
    EXPECT_EQ(*c.medium, c.mediumResting);
    EXPECT_EQ(AlmNumMesas::cantT1, 3) << "the levels' store is not the tutorial's";
    EXPECT_EQ(t.comp<gf::Text>("Relojito").text, c.clock);
    const gf::Value found = controller().classInfo().field("ButtonSFX")->get(controller());
    EXPECT_EQ(std::get<gf::ObjRef>(found).get(), t.w().find("ButtonSfx"));
  }
}

TEST_F(Tutorials, FirstTutorialReleasesHinkOnlyAfterTheRouteButton) {
  enterTutorial("TutoLvl1", "Tutorial1");
  run("OnPlayStLevel");
  run("OnPlayButton");
  EXPECT_FALSE(activator());
  EXPECT_FALSE(active("ZonaSalida"));
  EXPECT_FALSE(active("Dialogo"));
  for (const char* shown : {"BotonRuta", "Reloj", "MesaIdle1", "MesaIdle2", "Mozos"})
    EXPECT_TRUE(t.obj(shown).activeSelf()) << shown;

  run("OnRouteButton");
  EXPECT_TRUE(active("RouteCursor"));
  EXPECT_EQ(t.w().find("NegarDrag"), nullptr);
  EXPECT_TRUE(active("Comiendo"));
  run("OnPlayButton");
  EXPECT_FALSE(active("RouteCursor"));
  EXPECT_TRUE(activator());
  EXPECT_TRUE(active("ZonaSalida"));
}

// Jiff7 belongs to the dining scene: shown without it, it is gone on the
// next frame, and it stays while the dining scene is there.
TEST_F(Tutorials, FirstTutorialsJiff7IsSeenOnlyWithTheDiningScene) {
  enterTutorial("TutoLvl1", "Tutorial1");
  run("OnPlayStLevel");
  run("HickMozo");
  EXPECT_TRUE(t.obj("Jiff7").activeSelf());
  t.frames(1);
  EXPECT_FALSE(t.obj("Jiff7").activeSelf());
  run("OnRouteButton");
  run("HickMozo");
  t.frames(30);
  EXPECT_TRUE(active("Jiff7"));
}

// The first tutorial's exit and replay click; the second's do not, though
// its time-page arrow does. Both leave at once, with their reset lists.
TEST_F(Tutorials, ExitAndReplayOfTheFirstTwoClickAsTheirPartsSay) {
  struct Case {
    const char* scene;
    const char* cls;
    float* tiempo;
    bool clicks;
  };
  const Case cases[] = {{"TutoLvl1", "Tutorial1", &Tutorial1::tiempo, true},
                        {"TutoLvl2", "Tutorial2", &Tutorial2::tiempo, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    for (const char* op : {"OnExitButton", "OnReplayButton"}) {
      SCOPED_TRACE(op);
      gf::Registry::instance().resetStatics();
      enterTutorial(c.scene, c.cls);
      *c.tiempo = 12;
      AlmNumMesas::cantT1 = 4;
      t.w().setTimeScale(0);
      const auto before = clicks();
      run("OnSigTime");
      EXPECT_EQ(clicks(), before + 1) << "the time-page arrow clicks";
      run(op);
      EXPECT_EQ(clicks(), before + 1 + (c.clicks ? 1 : 0));
      EXPECT_EQ(*c.tiempo, 60.0f);
      const bool replay = std::string(op) == "OnReplayButton";
      EXPECT_EQ(AlmNumMesas::cantT1, replay ? 0 : 4);
      EXPECT_EQ(t.w().timeScale(), replay ? 1.0f : 0.0f);
      settle();
      EXPECT_EQ(t.w().sceneName(), replay ? "Ingame" : "Selector_de_Niveles");
    }
  }
}

// Replay goes through "Ingame", which brings the player back to the start of
// the tutorial replayed; with no tutorial named it leads to the menu.
TEST_F(Tutorials, IngameReturnsToTheStartOfTheTutorialReplayed) {
  for (const char* scene : {"TutoLvl1", "TutoLvl2"}) {
    SCOPED_TRACE(scene);
    gf::Registry::instance().resetStatics();
    enterTutorial(scene, scene == std::string("TutoLvl1") ? "Tutorial1" : "Tutorial2");
    run("OnPlayStLevel");
    run("OnReplayButton");
    settle();
    EXPECT_EQ(Ingame::tutorial, scene);
    t.frames(1);
    EXPECT_TRUE(active("PantallaCarga"));
    EXPECT_EQ(t.w().loadingName(), scene);
    for (int i = 0; i < 20 && t.w().sceneName() != scene; ++i) t.frames(1);
    EXPECT_EQ(t.w().sceneName(), scene);
    t.frames(1);
    EXPECT_TRUE(active("CapaST"));
    EXPECT_FALSE(active("Jiff1"));
  }
  gf::Registry::instance().resetStatics();
  t.w().loadSceneNow("Ingame");
  t.frames(1);
  EXPECT_EQ(t.w().loadingName(), "MenuPrincipal");
}

TEST_F(Tutorials, SecondTutorialsRouteButtonSwitchesHinksColliderOn) {
  enterTutorial("TutoLvl2", "Tutorial2");
  run("OnPlayStLevel");
  EXPECT_TRUE(active("Jiff1"));
  EXPECT_TRUE(active("obstaculo"));
  run("OnSiguienteExi");
  EXPECT_FALSE(active("Jiff1"));
  EXPECT_TRUE(active("obstaculo"));
  run("OnMozo");
  t.frames(10);
  EXPECT_FALSE(t.comp<gf::BoxCollider>("Hink").enabled()) << "as the scene gives it, until the route button";
  run("OnPlayButton");
  EXPECT_FALSE(activator());
  EXPECT_FALSE(active("ZonaSpawn"));
  run("OnRouteButton");
  EXPECT_TRUE(t.comp<gf::BoxCollider>("Hink").enabled());
  run("OnPlayButton");
  EXPECT_TRUE(activator());
  EXPECT_TRUE(active("ZonaSpawn"));
  t.frames(60);
  EXPECT_TRUE(t.comp<gf::BoxCollider>("Hink").enabled());
}

// No operation of the third tutorial clicks; its exit and replay load
// nothing.
TEST_F(Tutorials, ThirdTutorialNeverClicksAndItsExitAndReplayStay) {
  enterTutorial("TutoLvl3", "Tutorial3");
  const auto before = clicks();
  for (const gf::OpInfo& op : controller().classInfo().ops) {
    SCOPED_TRACE(op.name);
    op.run(controller());
    EXPECT_EQ(clicks(), before);
  }

  gf::Registry::instance().resetStatics();
  enterTutorial("TutoLvl3", "Tutorial3");
  run("OnPlayStLevel");
  Tutorial3::tiempo = 5;
  AlmNumMesas::cantT2 = 2;
  t.w().setTimeScale(0);  // as the outcome leaves it
  run("OnReplayButton");
  EXPECT_EQ(t.w().timeScale(), 1.0f);
  EXPECT_EQ(Tutorial3::tiempo, 60.0f);
  EXPECT_EQ(AlmNumMesas::cantT2, 0);
  Tutorial3::tiempo = 5;
  run("OnExitButton");
  EXPECT_EQ(Tutorial3::tiempo, 60.0f);
  EXPECT_TRUE(active("UltimoJiff"));
  settle();
  EXPECT_EQ(t.w().sceneName(), "TutoLvl3");
  EXPECT_EQ(t.w().loadingName(), "");
  run("OnRouteButton");
  EXPECT_TRUE(t.comp<gf::BoxCollider>("Hink").enabled());
  EXPECT_TRUE(t.comp<gf::BoxCollider>("Grold").enabled());
}

}  // namespace
}  // namespace gftest
