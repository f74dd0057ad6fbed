// The menus, the level's panels and the tutorials on a phone held sideways:
// every button a finger presses there is big enough and every text readable
// (phone_size.h), in every scene, for what shows only after presses too; and
// no two buttons of one panel overlap, in either layout, so that a finger on
// one never takes the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "game/levels.h"
#include "game/tags.h"
#include "phone_size.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/store.h"

namespace {

namespace phone = gftest::phone;

// The level HUD, which the HUD's own test measures (look_phone_size_test.cpp);
// everything else a scene shows, the tutorials' HUD too, is measured here.
bool levelHud(const gf::GameObject& o) {
  const std::string p = o.path();
  return p.rfind("Level/HUD/", 0) == 0 || p.rfind("SeleccionGoblins/", 0) == 0;
}

// The panel a button lies on: its nearest ancestor that takes the presses
// under it (a panel's veil or its parchment), or none.
const gf::GameObject* panelOf(const gf::GameObject& o) {
  for (const gf::GameObject* p = o.parent(); p; p = p->parent())
    if (const auto* r = p->get<gf::UIRect>(); r && r->blocks) return p;
  return nullptr;
}

std::vector<std::string> overlappingButtons(const gf::World& world) {
  std::vector<const gf::GameObject*> buttons;
  for (const gf::GameObject* o : world.objects())
    if (const auto* b = o->get<gf::Button>(); b && b->pressable && o->get<gf::UIRect>() && panelOf(*o))
      buttons.push_back(o);
  std::vector<std::string> out;
  for (std::size_t i = 0; i < buttons.size(); ++i)
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      if (panelOf(*buttons[i]) != panelOf(*buttons[j])) continue;
      const gf::Rect a = buttons[i]->get<gf::UIRect>()->canvasRect();
      const gf::Rect b = buttons[j]->get<gf::UIRect>()->canvasRect();
      if (a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
        out.push_back(buttons[i]->path() + " and " + buttons[j]->path());
    }
  return out;
}

TEST(PhonePanels, EveryPanelMenuAndTutorialIsForAFingerAndNothingOverlaps) {
  gftest::phone::GameScenes game;
  gf::World& world = game.world;
  const gf::FontMetrics& font = game.font;

  const auto rest = [](const gf::GameObject& o) { return !levelHud(o); };
  int panels = 0;
  for (const std::string& scene : world.scenes().names()) {
    world.loadSceneNow(scene);
    world.frame(0);
    EXPECT_EQ(phone::smallButtons(world, rest), std::vector<std::string>{}) << scene;
    EXPECT_EQ(phone::unreadableTexts(world, font, rest), std::vector<std::string>{}) << scene;
    for (const bool shortScreen : {false, true}) {
      world.setShortScreen(shortScreen);
      EXPECT_EQ(overlappingButtons(world), std::vector<std::string>{}) << scene << (shortScreen ? ", short" : "");
    }
    world.setShortScreen(false);
    for (const gf::GameObject* o : world.objects())
      if (o->get<gf::Button>() && panelOf(*o)) ++panels;
  }
  EXPECT_GT(panels, 100) << "the panels' buttons were not found";
}

// "Ver sala" lifts the defeat panel to show the tables left dirty: its way
// back to the panel must hide no point of the floor (nor the table on it), in
// either layout, in any level; a point's circle is 0.2 across its centre.
TEST(PhonePanels, TheDefeatBoardsWayBackHidesNoPointOfTheFloor) {
  gftest::TestWorld t;
  for (const auto& entry : game::LevelCatalogue::levels()) {
    const std::string scene(entry.scene);
    gf::Registry::instance().resetStatics();
    t.w().loadSceneNow(scene);
    t.frames(1);
    for (const bool shortScreen : {false, true}) {
      t.w().setShortScreen(shortScreen);
      const gf::Rect back = t.obj("BotonVolverPanel").get<gf::UIRect>()->canvasRect();
      const float half = 0.2f / t.w().camera().unitsPerPixel();
      int points = 0;
      for (const gf::GameObject* o : t.w().objects()) {
        if (o->tag() != game::kWhitePoint && o->tag() != game::kBlackPoint) continue;
        ++points;
        const gf::Vec3 at = t.w().camera().worldToScreen(o->position());
        EXPECT_FALSE(at.x + half > back.x && at.x - half < back.x + back.w && at.y + half > back.y &&
                     at.y - half < back.y + back.h)
            << scene << (shortScreen ? ", short" : "") << ": " << o->name() << " is under Volver";
      }
      EXPECT_GT(points, 0) << scene;
    }
    t.w().setShortScreen(false);
  }
  gf::Registry::instance().resetStatics();
}

}  // namespace
