// The window's picture kept between frames: drawn again only where the draw
// list changed, and then always the picture a whole drawing would make.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/desktop/picture.h"
#include "app/desktop/renderer.h"
#include "engine_fixture.h"
#include "platform/components.h"
#include "platform/object.h"
#include "platform/world.h"

namespace {

using gf::desktop::PixelRect;

class FrontendPicture : public ::testing::Test {
 public:
  gftest::TestWorld tw{"frontend_scene"};
  gf::desktop::Renderer renderer{GF_SOURCE_DIR "/assets"};
  gf::desktop::Picture picture;
  std::vector<std::string> notices;

  void SetUp() override { tw.frames(); }
  // The rectangles drawn again, copied: they are good until the next update.
  std::vector<PixelRect> update(int w = 1280, int h = 720) { return picture.update(renderer, tw.w(), notices, w, h); }
  static long area(const std::vector<PixelRect>& rs) {
    long n = 0;
    for (const PixelRect& r : rs) n += long(r.w) * r.h;
    return n;
  }

  // Pixels where the kept picture differs from a whole drawing of the world now.
  int differences() {
    cairo_surface_t* kept = picture.surface();
    const int w = cairo_image_surface_get_width(kept), h = cairo_image_surface_get_height(kept);
    cairo_surface_t* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    renderer.draw(tw.w(), whole);
    renderer.drawNotices(notices, whole);
    int n = 0;
    for (int y = 0; y < h; ++y) {
      const auto* a = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(kept) +
                                                             y * cairo_image_surface_get_stride(kept));
      const auto* b = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(whole) +
                                                             y * cairo_image_surface_get_stride(whole));
      for (int x = 0; x < w; ++x) n += a[x] != b[x];
    }
    cairo_surface_destroy(whole);
    return n;
  }
};

TEST_F(FrontendPicture, AStillWorldDrawsNothingAgain) {
  const std::vector<PixelRect> first = update();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].w, 1280);
  EXPECT_EQ(first[0].h, 720);
  // The pointer resting and the draw list built again change nothing.
  tw.w().drawList();
  EXPECT_TRUE(update().empty());
  EXPECT_TRUE(update().empty());
  EXPECT_EQ(differences(), 0);
}

// Every change a player can see makes a new picture, with the pointer still,
// and the picture kept is then the whole drawing's, pixel for pixel.
TEST_F(FrontendPicture, EveryVisibleChangeDrawsTheWholePictureAgainOrItsChangedPart) {
  struct Case {
    const char* what;
    std::function<void(FrontendPicture&)> change;
    bool whole;  // the whole picture drawn again, not just a part
  };
  const std::vector<Case> cases = {
      {"a text's words", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = "58"; }, false},
      // Digits of one width: only the words tell the two texts apart.
      {"a clock's next second", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = "57"; }, false},
      {"a text's colour", [](FrontendPicture& t) { t.tw.comp<gf::Text>("GoText").color = {1, 0, 0, 1}; }, false},
      {"a text grown to two lines", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = "57\n58"; }, false},
      // An item fewer: everything after it is another item now.
      {"a text emptied", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = ""; }, true},
      {"a sprite moved", [](FrontendPicture& t) { t.tw.obj("Red").setPosition({-3.5f, 2.2f, 0}); }, false},
      {"a sprite tinted", [](FrontendPicture& t) { t.tw.comp<gf::Sprite>("Arrow").color = {0.5f, 1, 1, 1}; }, false},
      {"a sprite's picture", [](FrontendPicture& t) { t.tw.comp<gf::Sprite>("Arrow").image = "art/goblins/hink_side_2.svg"; },
       false},
      // The face and its label go down under the pointer.
      {"a button held down",
       [](FrontendPicture& t) {
         const gf::Vec3 p = t.tw.w().screenPositionOf(t.tw.obj("Go"));
         t.tw.w().input().pointerDown(p.x, p.y);
         t.tw.frames();
         int pressed = 0;
         for (const gf::DrawItem& it : t.tw.w().drawList().items)
           pressed += it.object == &t.tw.obj("Go") && it.look == gf::DrawItem::Look::Pressed;
         EXPECT_EQ(pressed, 1);
       },
       false},
      {"a panel hidden", [](FrontendPicture& t) { t.tw.obj("Panel").setActive(false); }, true},
      {"an animation's next frames", [](FrontendPicture& t) { t.tw.frames(20); }, false},
      {"a notice over the picture", [](FrontendPicture& t) { t.notices = {"the progress will not be kept"}; }, true},
      {"the notice gone", [](FrontendPicture& t) { t.notices.clear(); }, true},
      {"another scene", [](FrontendPicture& t) { t.tw.w().loadSceneNow("drawlist_scene"); }, true},
  };
  update();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change(*this);
    const std::vector<PixelRect> r = update();
    ASSERT_FALSE(r.empty());
    if (c.whole) EXPECT_EQ(area(r), 1280 * 720);
    else EXPECT_LT(area(r), 1280 * 720 / 4);
    EXPECT_EQ(differences(), 0);
    EXPECT_TRUE(update().empty());
  }
}

// Things that change far apart are drawn again each in a rectangle of its
// own, not in the box around them all; close ones share one.
TEST_F(FrontendPicture, ChangesFarApartKeepRectanglesOfTheirOwn) {
  update();
  gf::GameObject& red = tw.obj("Red");
  const gf::Vec3 was = red.position();
  red.setPosition({was.x + 0.05f, was.y, was.z});
  tw.comp<gf::Text>("Label").text = "59";
  const std::vector<PixelRect> apart = update();
  EXPECT_EQ(apart.size(), 2u);
  for (const PixelRect& a : apart)
    for (const PixelRect& b : apart)
      if (&a != &b) {
        EXPECT_TRUE(a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y);
      }
  EXPECT_EQ(differences(), 0);
  // The same sprite moved a hair again: one rectangle around both places.
  red.setPosition({was.x + 0.1f, was.y, was.z});
  EXPECT_EQ(update().size(), 1u);
  EXPECT_EQ(differences(), 0);
}

// Art drawn a part at a time: the last picture stays until all of the new
// one's art is there, and then the new picture is whole.
TEST_F(FrontendPicture, NewArtIsDrawnAPartAtATimeBeforeThePicture) {
  update();
  tw.w().loadSceneNow("drawlist_scene");
  gf::desktop::Renderer fresh{GF_SOURCE_DIR "/assets"};
  const std::size_t bytes = std::size_t(cairo_image_surface_get_stride(picture.surface())) * 720;
  const std::vector<unsigned char> before(cairo_image_surface_get_data(picture.surface()),
                                          cairo_image_surface_get_data(picture.surface()) + bytes);
  int calls = 0;
  std::vector<PixelRect> r;
  do {
    r = picture.update(fresh, tw.w(), notices, 1280, 720, 0);
    ++calls;
    if (!picture.ready()) {
      EXPECT_TRUE(r.empty());
      EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(picture.surface()), bytes), 0);
    }
  } while (!picture.ready() && calls < 100);
  EXPECT_TRUE(picture.ready());
  EXPECT_GT(calls, 2);  // the scene has several pictures, drawn one a call
  EXPECT_EQ(area(r), 1280 * 720);
  EXPECT_EQ(differences(), 0);
}

TEST_F(FrontendPicture, ANewSizeDrawsItAllAtThatSize) {
  update();
  const std::vector<PixelRect> r = update(1000, 1000);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0].w, 1000);
  EXPECT_EQ(r[0].h, 1000);
  EXPECT_EQ(cairo_image_surface_get_width(picture.surface()), 1000);
  EXPECT_EQ(differences(), 0);
  EXPECT_TRUE(update(1000, 1000).empty());
}

}  // namespace
