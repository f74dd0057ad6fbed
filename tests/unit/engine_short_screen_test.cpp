// The short-screen layout: which pictures are short, what an element takes
// there, and that every way back gives the regular layout exactly as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine_fixture.h"

using gftest::Probe;
using gftest::TestWorld;

namespace {

struct ScreenCase {
  float w, h;
  bool isShort;
};

TEST(ShortScreen, APictureIsShortBelowTwoThirdsOfAPointPerCanvasPixel) {
  for (const ScreenCase& c : {ScreenCase{1280, 720, false}, {2560, 1440, false}, {960, 540, false},
                              {1280, 480, false},  // 0.667: two thirds exactly, by its height
                              {844, 390, true}, {390, 844, true}, {852, 900, true}, {1280, 479, true}})
    EXPECT_EQ(gf::isShortScreen(c.w, c.h), c.isShort) << c.w << " x " << c.h;
}

// Every float of an element's rect and text, bit for bit.
struct Look {
  std::uint32_t x, y, w, h, size;
  bool operator==(const Look&) const = default;
};
Look lookOf(TestWorld& t, const std::string& name) {
  auto bits = [](float f) { return std::bit_cast<std::uint32_t>(f); };
  const auto& r = t.comp<gf::UIRect>(name);
  const auto* text = t.obj(name).get<gf::Text>();
  return {bits(r.x), bits(r.y), bits(r.w), bits(r.h), bits(text ? text->size : 0.0f)};
}

TEST(ShortScreen, ElementsTakeTheirShortFieldsAndGetTheRegularOnesBackExactly) {
  TestWorld t("engine_short_screen");
  t.frames(1);
  const Look go = lookOf(t, "Go"), bar = lookOf(t, "Bar"), plain = lookOf(t, "Plain");
  const gf::Camera regular = t.w().camera();
  EXPECT_EQ(t.w().uiAt(95, 715), nullptr);

  t.w().setScreen(844, 390);
  EXPECT_TRUE(t.w().shortScreen());
  const auto& r = t.comp<gf::UIRect>("Go");
  EXPECT_EQ(r.x, 90);
  EXPECT_EQ(r.y, 10.2f) << "an absent field keeps the regular value";
  EXPECT_EQ(r.w, 260);
  EXPECT_EQ(r.h, 110);
  EXPECT_EQ(t.comp<gf::Text>("Go").size, 40);
  // Relative to its parent's rect, which has a short place of its own.
  EXPECT_EQ(r.canvasRect().y, 610.2f);
  EXPECT_EQ(lookOf(t, "Plain"), plain);
  EXPECT_EQ(t.w().camera().halfHeight, 3.5f);
  EXPECT_EQ(t.w().camera().centerX, 1);
  // A press finds the button where the short layout draws it.
  EXPECT_EQ(t.w().uiAt(95, 715), &t.obj("Go"));

  // Back and forth, the same screen again, a turned phone.
  for (auto [w, h] : {std::pair{1280.f, 720.f}, {1280.f, 720.f}, {390.f, 844.f}, {844.f, 390.f}, {1920.f, 1080.f}})
    t.w().setScreen(w, h);
  EXPECT_FALSE(t.w().shortScreen());
  EXPECT_EQ(lookOf(t, "Go"), go);
  EXPECT_EQ(lookOf(t, "Bar"), bar);
  EXPECT_EQ(lookOf(t, "Plain"), plain);
  EXPECT_EQ(t.w().camera().halfHeight, regular.halfHeight);
  EXPECT_EQ(t.w().camera().centerY, regular.centerY);
}

TEST(ShortScreen, ASceneBuiltOrACloneMadeWhileShortStartsShortAndComesBack) {
  TestWorld regular("engine_short_screen");
  const Look go = lookOf(regular, "Go");
  const gf::Vec3 floor = regular.comp<gf::Sprite>("Floor").size;

  TestWorld t;
  t.w().setScreen(844, 390);
  t.w().loadSceneNow("engine_short_screen");
  EXPECT_EQ(t.comp<gf::UIRect>("Go").w, 260);
  EXPECT_EQ(t.w().camera().halfHeight, 3.5f);
  // The floor's picture covers the camera in use.
  EXPECT_EQ(t.comp<gf::Sprite>("Floor").size, t.w().camera().viewSize());
  EXPECT_EQ(t.obj("Floor").position().x, 1);

  t.frames(1);
  auto& chips = t.comp<Probe>("Chips");
  gf::GameObject* shortChip = chips.clone(chips.templ, {0, 0, 0}, 0, gf::ObjRef(&t.obj("Chips")));
  ASSERT_NE(shortChip, nullptr);
  EXPECT_EQ(shortChip->get<gf::UIRect>()->w, 90);
  EXPECT_EQ(shortChip->get<gf::UIRect>()->x, 10.1f);

  t.w().setScreen(1280, 720);
  EXPECT_EQ(lookOf(t, "Go"), go);
  EXPECT_EQ(t.comp<gf::Sprite>("Floor").size, floor);
  EXPECT_EQ(t.obj("Floor").position().x, 0);
  EXPECT_EQ(shortChip->get<gf::UIRect>()->w, 50.7f);
  EXPECT_EQ(shortChip->get<gf::UIRect>()->h, 30.9f);
  gf::GameObject* regularChip = chips.clone(chips.templ, {0, 0, 0}, 0, gf::ObjRef(&t.obj("Chips")));
  ASSERT_NE(regularChip, nullptr);
  EXPECT_EQ(regularChip->get<gf::UIRect>()->w, 50.7f);
  t.w().setScreen(844, 390);
  EXPECT_EQ(regularChip->get<gf::UIRect>()->h, 88);
}

}  // namespace
