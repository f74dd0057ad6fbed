// The letterbox, and the window's pointer in canvas coordinates, whatever the
// window's size.
#include <gtest/gtest.h>

#include "app/view.h"
#include "engine_fixture.h"

namespace {

using gf::WindowView;

struct WindowCase {
  const char* name;
  // Initialised as width and height in points, then in pixels: {600, 900, 1200, 1800} has two
  // pixels to a point.
  WindowView view;
  // Where the canvas lands in the picture, worked out by hand.
  float scale, left, top;
};

// The scale is the smaller of width / 1280 and height / 720 in pixels, and the leftover is split
// evenly between two bars. For 1200x1800 pixels that is 0.9375: the canvas is 675 high, so top is
// (1800 - 675) / 2 = 562.5.
const WindowCase kWindows[] = {
    {"same size", {1280, 720, 1280, 720}, 1, 0, 0},
    {"full HD", {1920, 1080, 1920, 1080}, 1.5f, 0, 0},
    {"square: bars above and below", {800, 800, 800, 800}, 0.625f, 0, 175},
    {"ultra wide: bars at the sides", {2560, 1080, 2560, 1080}, 1.5f, 320, 0},
    {"high DPI: twice the pixels of points", {1280, 720, 2560, 1440}, 2, 0, 0},
    {"high DPI and tall", {600, 900, 1200, 1800}, 0.9375f, 0, 562.5f},
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

class FrontendWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(FrontendWindow, LetterboxAndPointerPointsLandOnTheCanvas) {
  const WindowCase& c = GetParam();
  const auto box = c.view.box();
  EXPECT_FLOAT_EQ(box.scale, c.scale);
  EXPECT_FLOAT_EQ(box.left, c.left);
  EXPECT_FLOAT_EQ(box.top, c.top);

  const float dpr = static_cast<float>(c.view.pixelsW) / static_cast<float>(c.view.pointsW);
  auto pointOf = [&](float cx, float cy) {
    return std::pair{(c.left + cx * c.scale) / dpr, (c.top + cy * c.scale) / dpr};
  };
  for (auto [cx, cy] : {std::pair{0.0f, 0.0f}, {1280.0f, 720.0f}, {825.0f, 597.5f}, {3.0f, 700.0f}}) {
    const auto [px, py] = pointOf(cx, cy);
    const auto m = c.view.fromPoints(px, py);
    EXPECT_NEAR(m.x, cx, 0.01f) << c.name;
    EXPECT_NEAR(m.y, cy, 0.01f) << c.name;
    const auto t = c.view.fromTouch(px / static_cast<float>(c.view.pointsW), py / static_cast<float>(c.view.pointsH));
    EXPECT_NEAR(t.x, cx, 0.01f) << c.name;
    EXPECT_NEAR(t.y, cy, 0.01f) << c.name;
  }
  // A finger's reach is the same number of points in any window.
  EXPECT_NEAR(c.view.touchReach() * c.scale / dpr, gf::kTouchTargetPoints, 1e-3) << c.name;
  // Outside the canvas (the bars, or past the window) the pointer stays on its edge.
  const auto far = c.view.fromPoints(-50, static_cast<float>(c.view.pointsH) + 50);
  EXPECT_FLOAT_EQ(far.x, 0);
  EXPECT_FLOAT_EQ(far.y, 720);
}

TEST_P(FrontendWindow, ClickInTheWindowPressesTheButtonUnderIt) {
  const WindowCase& c = GetParam();
  gftest::TestWorld tw("frontend_scene");
  tw.frames();
  auto& go = tw.comp<gf::Button>("Go");
  auto& off = tw.comp<gf::Button>("Off");
  const gf::Rect r = tw.comp<gf::UIRect>("Go").canvasRect();
  const float dpr = static_cast<float>(c.view.pixelsW) / static_cast<float>(c.view.pointsW);
  // A point just inside the button's lower right corner, as the window reports it.
  const float px = (c.left + (r.x + r.w - 4) * c.scale) / dpr, py = (c.top + (r.y + r.h - 4) * c.scale) / dpr;
  const auto p = c.view.fromPoints(px, py);
  // The press is only queried after frames have run, here and for the release below.
  tw.w().input().pointerDown(p.x, p.y);
  tw.frames();
  EXPECT_TRUE(go.pressed) << c.name;
  EXPECT_FALSE(off.pressed);
  tw.w().input().pointerUp(p.x, p.y);
  tw.frames();
  EXPECT_FALSE(go.pressed);

  // Just outside it, the press misses.
  const auto miss = c.view.fromPoints((c.left + (r.x + r.w + 6) * c.scale) / dpr, py);
  tw.w().input().pointerDown(miss.x, miss.y);
  tw.frames();
  EXPECT_FALSE(go.pressed) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sizes, FrontendWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<WindowCase>& i) {
                           // Test names allow no spaces or colons, so the sizes stand in for the
                           // case's name. Pixels are needed too, as two cases share 1280x720
                           // points.
                           const WindowView& v = i.param.view;
                           return std::to_string(v.pointsW) + "x" + std::to_string(v.pointsH) + "_px" +
                                  std::to_string(v.pixelsW) + "x" + std::to_string(v.pixelsH);
                         });

}  // namespace
