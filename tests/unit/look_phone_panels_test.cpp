// The menus, the level's panels and the tutorials on a phone held sideways:
// every button a finger presses there is big enough and every text readable
// (phone_size.h), in every scene, for what shows only after presses too; and
// no two buttons of one panel overlap, in either layout, so that a finger on
// one never takes the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "phone_size.h"
#include "platform/log.h"
#include "platform/store.h"

namespace {

namespace phone = gftest::phone;

// The level HUD's own buttons, which the HUD's test measures; everything
// else a scene shows is measured here.
bool hudButton(const gf::GameObject& o) {
  const std::string p = o.path();
  return p.rfind("Level/HUD/", 0) == 0 || p == "Tutorial/HUD/BotonRuta" || p == "Tutorial/HUD/BotonPlay";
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
  const gf::FontMetrics font = gf::FontMetrics::load(std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont);
  gf::Log log;
  gf::MemoryStoreBackend backend;
  gf::Store store{backend, log};
  gf::WorldConfig cfg;
  cfg.scenesDirs = {GF_SOURCE_DIR "/scenes"};
  cfg.assetsDir = GF_SOURCE_DIR "/assets";
  gf::World world(cfg, log, store);

  const auto mine = [](const gf::GameObject& o) { return !hudButton(o); };
  int panels = 0;
  for (const std::string& scene : world.scenes().names()) {
    world.loadSceneNow(scene);
    world.frame(0);
    EXPECT_EQ(phone::smallButtons(world, mine), std::vector<std::string>{}) << scene;
    EXPECT_EQ(phone::unreadableTexts(world, font, mine), std::vector<std::string>{}) << scene;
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

}  // namespace
