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
  PixelRect update(int w = 1280, int h = 720) { return picture.update(renderer, tw.w(), notices, w, h); }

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
  const PixelRect first = update();
  EXPECT_EQ(first.w, 1280);
  EXPECT_EQ(first.h, 720);
  // The pointer resting and the draw list built again change nothing.
  tw.w().drawList();
  EXPECT_EQ(update().w, 0);
  EXPECT_EQ(update().w, 0);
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
      {"a text's words", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = "58"; }, true},
      // Digits of one width: only the words tell the two texts apart.
      {"a clock's next second", [](FrontendPicture& t) { t.tw.comp<gf::Text>("Label").text = "57"; }, true},
      {"a text's colour", [](FrontendPicture& t) { t.tw.comp<gf::Text>("GoText").color = {1, 0, 0, 1}; }, true},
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
       true},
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
    const PixelRect r = update();
    EXPECT_GT(r.w, 0);
    EXPECT_GT(r.h, 0);
    if (c.whole) EXPECT_EQ(r.w * r.h, 1280 * 720);
    else EXPECT_LT(r.w * r.h, 1280 * 720 / 4);
    EXPECT_EQ(differences(), 0);
    EXPECT_EQ(update().w, 0);
  }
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
  PixelRect r;
  do {
    r = picture.update(fresh, tw.w(), notices, 1280, 720, 0);
    ++calls;
    if (!picture.ready()) {
      EXPECT_EQ(r.w, 0);
      EXPECT_EQ(std::memcmp(before.data(), cairo_image_surface_get_data(picture.surface()), bytes), 0);
    }
  } while (!picture.ready() && calls < 100);
  EXPECT_TRUE(picture.ready());
  EXPECT_GT(calls, 2);  // the scene has several pictures, drawn one a call
  EXPECT_EQ(r.w * r.h, 1280 * 720);
  EXPECT_EQ(differences(), 0);
}

TEST_F(FrontendPicture, ANewSizeDrawsItAllAtThatSize) {
  update();
  const PixelRect r = update(1000, 1000);
  EXPECT_EQ(r.w, 1000);
  EXPECT_EQ(r.h, 1000);
  EXPECT_EQ(cairo_image_surface_get_width(picture.surface()), 1000);
  EXPECT_EQ(differences(), 0);
  EXPECT_EQ(update(1000, 1000).w, 0);
}

}  // namespace
