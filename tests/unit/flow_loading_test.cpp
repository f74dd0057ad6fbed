#include <gtest/gtest.h>

#include <string>

#include "flow_fixture.h"

namespace gftest {

// Shows a loading screen and asks for a scene in the background, as the
// game's ways out of a scene do.
class SceneAsker : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<SceneAsker>& b) {
    GF_FIELD(b, scene);
    GF_FIELD(b, screen);
    GF_OP(b, Ask);
  }
  void Ask() {
    ++asked;
    screen.setActive(true);
    loadSceneAsync(scene);
  }
  std::string scene;
  gf::ObjRef screen;
  std::int32_t asked = 0;
};
GF_REGISTER(SceneAsker, "SceneAsker");

namespace {

// A load of a scene that does not exist must not leave the player in front
// of a loading screen for good.
TEST_F(FlowTest, ARefusedLoadTakesTheLoadingScreenAwayAndTheSceneGoesOn) {
  t.w().loadSceneNow("flow_refused_load");
  t.frames(1);
  press("Ask");  // the first button: nowhere
  EXPECT_FALSE(active("PantallaCarga"));
  EXPECT_TRUE(t.logged("there is no scene named 'NoSuchScene'; staying in 'flow_refused_load'"));
  EXPECT_EQ(t.w().sceneName(), "flow_refused_load");
  EXPECT_EQ(t.w().loadingName(), "");

  // Still playable: the same button works again, and so does the other one,
  // whose loading screen now stays up until its scene replaces this one.
  press("Ask");
  EXPECT_EQ(t.comp<SceneAsker>("Nowhere").asked, 2);
  EXPECT_FALSE(active("PantallaCarga"));
  const gf::Vec3 p = t.w().screenPositionOf(t.obj("GoSomewhere"));
  t.w().input().pointerDown(p.x, p.y);
  t.frames(1);
  t.w().input().pointerUp(p.x, p.y);
  t.frames(1);
  EXPECT_TRUE(active("PantallaCarga"));
  EXPECT_EQ(t.w().loadingName(), "engine_scene_a");
  for (int i = 0; i < 10 && t.w().sceneName() != "engine_scene_a"; ++i) t.frames(1);
  EXPECT_EQ(t.w().sceneName(), "engine_scene_a");
}

TEST_F(FlowTest, NextLevelOutsideTheCatalogueShowsNoLoadingScreen) {
  UI_Ingame_Manager::tiempo = 60;  // no catalogue entry sets it here
  enter("flow_level_outside");
  press("OnPlayStLevel");
  t.obj("desempeño_PopUp").setActive(true);  // as the outcome shows it
  press("NextLVL");
  EXPECT_FALSE(active("PantallaCarga"));
  EXPECT_TRUE(active("desempeño_PopUp"));
  EXPECT_TRUE(t.logged("next level: 'flow_level_outside' is not in the level catalogue"));
}

}  // namespace
}  // namespace gftest
