// What a phone held sideways shows, measured (phone_size.h).
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "phone_size.h"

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

}  // namespace
