// What a phone held sideways shows, measured (phone_size.h).
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "game/levels.h"
#include "phone_size.h"
#include "platform/registry.h"

namespace {

using gftest::TestWorld;
namespace phone = gftest::phone;

gf::FontMetrics textFont() { return gf::FontMetrics::load(std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont); }

// The measures themselves, on a made-up bar: each way of being too small for
// a phone is found, shown or not, and the world keeps its own layout.
TEST(PhoneSize, FindsEachButtonOrTextTooSmallForAFinger) {
  struct Case {
    const char* what;
    float h, textSize;
    bool hidden;
    std::size_t buttons, texts;
  };
  const gf::FontMetrics font = textFont();
  for (const Case& c : {Case{"big enough", 110, 40, false, 0, 0}, Case{"a button 43 points tall", 80, 40, false, 1, 0},
                        Case{"a hidden button", 80, 40, true, 1, 0}, Case{"a text of 10.8 points", 110, 20, false, 0, 1},
                        Case{"a text too big for its box", 110, 100, false, 0, 1}}) {
    TestWorld t("engine_short_screen");
    auto& l = t.comp<gf::ShortScreenLayout>("Go");
    l.apply(false);
    l.h = c.h;
    l.textSize = c.textSize;
    t.obj("Go").setActive(!c.hidden);
    const auto pick = phone::under({"Bar"});
    EXPECT_EQ(phone::smallButtons(t.w(), pick).size(), c.buttons) << c.what;
    EXPECT_EQ(phone::unreadableTexts(t.w(), font, pick).size(), c.texts) << c.what;
    EXPECT_FALSE(t.w().shortScreen()) << c.what;
    EXPECT_TRUE(phone::smallButtons(t.w(), phone::under({"Chips"})).empty()) << "picks only what it is asked";
  }
}

// The level HUD on a phone: the goblin buttons, pause, route and Play big
// enough for a finger, the clock, the counts and the hints over the HUD
// readable in their boxes, and none of them on another, in every level.
TEST(PhoneSize, EveryLevelsHudIsBigEnoughForAFingerAndNothingOverlaps) {
  const gf::FontMetrics font = textFont();
  const auto hud = phone::under({"SeleccionGoblins", "Level/HUD", "AlmacenMesas/mt1", "AlmacenMesas/mt2"});
  // What stands apart on the screen (the hints show over the floor, never over a button).
  const char* const apart[] = {"SeleccionGoblins", "Level/HUD/Reloj", "Level/HUD/BotonPausa", "Level/HUD/BotonRuta",
                               "Level/HUD/BotonPlay", "Level/HUD/AvisoJugar", "Level/HUD/AvisoElegir",
                               "AlmacenMesas/mt1", "AlmacenMesas/mt2"};
  TestWorld t;
  for (const auto& entry : game::LevelCatalogue::levels()) {
    const std::string scene(entry.scene);
    gf::Registry::instance().resetStatics();
    t.w().loadSceneNow(scene);
    t.frames(1);
    EXPECT_EQ(phone::smallButtons(t.w(), hud), std::vector<std::string>{}) << scene;
    EXPECT_EQ(phone::unreadableTexts(t.w(), font, hud), std::vector<std::string>{}) << scene;
    {
      const phone::OnPhone onPhone(t.w());
      std::vector<std::pair<std::string, gf::Rect>> rects;
      for (const char* path : apart) {
        const gf::GameObject* o = nullptr;
        for (const gf::GameObject* x : t.w().objects())
          if (x->path() == path) o = x;
        ASSERT_NE(o, nullptr) << scene << ": " << path;
        rects.emplace_back(path, o->get<gf::UIRect>()->canvasRect());
      }
      for (std::size_t i = 0; i < rects.size(); ++i)
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
          const gf::Rect& a = rects[i].second;
          const gf::Rect& b = rects[j].second;
          EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h)
              << scene << ": " << rects[i].first << " overlaps " << rects[j].first;
        }
    }
  }
  gf::Registry::instance().resetStatics();
}

}  // namespace
