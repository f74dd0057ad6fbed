// The picture the window and the screenshots show, read back pixel by pixel.
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>

#include "app/desktop/renderer.h"
#include "app/frontend.h"
#include "engine_fixture.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

// A drawn picture, unpremultiplied on reading (the pictures here are opaque).
class Picture {
 public:
  Picture(int w, int h) : s_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}
  explicit Picture(cairo_surface_t* s) : s_(s) {}
  ~Picture() { cairo_surface_destroy(s_); }
  Picture(const Picture&) = delete;
  cairo_surface_t* surface() const { return s_; }
  int width() const { return cairo_image_surface_get_width(s_); }
  int height() const { return cairo_image_surface_get_height(s_); }
  Rgba at(int x, int y) const {
    const auto* row = cairo_image_surface_get_data(s_) + y * cairo_image_surface_get_stride(s_);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255), int(p >> 24)};
  }
  // Pixels of a region that pass a test.
  template <class F>
  int count(int x0, int y0, int x1, int y1, F f) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += f(at(x, y)) ? 1 : 0;
    return n;
  }

 private:
  cairo_surface_t* s_;
};

bool near(Rgba p, Rgba q, int tol = 3) {
  return std::abs(p.r - q.r) <= tol && std::abs(p.g - q.g) <= tol && std::abs(p.b - q.b) <= tol;
}
bool yellow(Rgba p) { return p.r > 200 && p.g > 200 && p.b < 60; }

class FrontendDrawing : public ::testing::Test {
 protected:
  gftest::TestWorld tw{"frontend_scene"};
  gf::desktop::Renderer renderer{GF_SOURCE_DIR "/assets"};

  void SetUp() override { tw.frames(); }
  std::unique_ptr<Picture> draw(int w = 1280, int h = 720) {
    auto p = std::make_unique<Picture>(w, h);
    renderer.draw(tw.w(), p->surface());
    return p;
  }
  // A world point's pixel in a picture of that size.
  std::pair<int, int> pixelOf(float wx, float wy, int w, int h) {
    const gf::Vec3 c = tw.w().camera().worldToScreen({wx, wy, 0});
    const auto box = gf::Letterbox::fit(w, h);
    return {int(box.toPixelX(c.x)), int(box.toPixelY(c.y))};
  }
};

TEST_F(FrontendDrawing, SpritesByOrderAtTheirPlaceAtAnyPictureSize) {
  struct Size {
    int w, h;
    float scale, left, top;  // the letterbox, worked out by hand
  };
  for (const Size& z : {Size{1280, 720, 1, 0, 0}, Size{1920, 1080, 1.5f, 0, 0}, Size{1000, 1000, 0.78125f, 0, 218.75f},
                        Size{2000, 600, 0.8333333f, 466.66667f, 0}}) {
    SCOPED_TRACE(std::to_string(z.w) + "x" + std::to_string(z.h));
    const auto pic = draw(z.w, z.h);
    // The camera shows 10 world units in 720 canvas pixels, centred on 0,0.
    auto px = [&](float wx, float wy) {
      return std::pair{int(z.left + (640 + wx * 72) * z.scale), int(z.top + (360 - wy * 72) * z.scale)};
    };
    const float unit = 72 * z.scale;
    // Red (order 5) covers the larger blue square (order 1) made after it.
    const auto [rx, ry] = px(-4, 2);
    EXPECT_TRUE(near(pic->at(rx, ry), {255, 0, 0, 255}));
    EXPECT_TRUE(near(pic->at(rx + int(0.65f * unit), ry), {0, 0, 255, 255}));
    // A circle, not a square: its centre is filled, its box corner is not.
    const auto [dx, dy] = px(-2, 2);
    EXPECT_TRUE(near(pic->at(dx, dy), {0, 255, 0, 255}));
    EXPECT_FALSE(near(pic->at(dx + int(0.45f * unit), dy - int(0.45f * unit)), {0, 255, 0, 255}, 60));
    // Bars outside the canvas stay black; the floor covers the canvas.
    if (z.top > 0) {
      EXPECT_TRUE(near(pic->at(z.w / 2, 2), {0, 0, 0, 255}));
      EXPECT_TRUE(near(pic->at(z.w / 2, z.h - 2), {0, 0, 0, 255}));
    }
    if (z.left > 0) {
      EXPECT_TRUE(near(pic->at(2, z.h / 2), {0, 0, 0, 255}));
      EXPECT_TRUE(near(pic->at(z.w - 2, z.h / 2), {0, 0, 0, 255}));
    }
    EXPECT_FALSE(near(pic->at(int(z.left + 2), int(z.top + 2)), {0, 0, 0, 255}, 10));
  }
}

// What the player must be told at start (progress that will not be kept)
// stands in a strip over the top of the picture, inside the letterbox, and a
// line too long for the canvas is made smaller until it fits.
TEST_F(FrontendDrawing, NoticesStandInAStripOverThePicture) {
  const std::vector<std::string> notices = {
      "progress will not be kept: /home/player/saves is not a folder; playing on with the progress in memory only",
      std::string(300, 'W'),
      // Words go on at their spaces; a path of its own is made to fit.
      "No se pudo guardar el progreso: cannot write /tmp/a_rather_long_folder_name_for_the_saves/and_another_one/"
      "progress.json: No space left on device; the progress stays in memory and the next save tries again"};
  for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1000, 1000}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    auto p = draw(w, h);
    renderer.drawNotices(notices, p->surface());
    const auto box = gf::Letterbox::fit(w, h);
    const int top = int(box.top), strip = int(box.top + 60 * box.scale), right = int(box.left + 1280 * box.scale);
    auto reddish = [](Rgba q) { return q.r > q.g + 5 && q.r > q.b + 5 && q.r < 60; };
    auto lettering = [](Rgba q) { return q.r > 200 && q.g > 150 && q.b < 140; };
    EXPECT_TRUE(reddish(p->at(w / 2, top + 2))) << "the strip";
    EXPECT_GT(p->count(0, top, w / 2, strip, lettering), 200) << "the first line";
    EXPECT_GT(p->count(w / 2, top, right - 1, strip, lettering), 100) << "the long line, made to fit";
    EXPECT_EQ(p->count(right, top, w, strip, lettering), 0) << "nothing past the canvas";
    const int margin = int(box.left + (1280 - 6) * box.scale), strips = int(box.top + 8 * 31 * box.scale);
    EXPECT_EQ(p->count(margin, top, right, strips, lettering), 0) << "nothing in the strip's right margin";
    if (top > 0) {
      EXPECT_FALSE(reddish(p->at(w / 2, top - 2))) << "nothing on the bar above";
    }
  }
}

TEST_F(FrontendDrawing, Utf8TextInItsColourInsideItsRect) {
  const gf::Rect r = tw.comp<gf::UIRect>("Label").canvasRect();
  auto yellowIn = [&](const Picture& p) { return p.count(int(r.x), int(r.y), int(r.x + r.w), int(r.y + r.h), yellow); };
  auto widthOfYellow = [&](const Picture& p) {
    int lo = 1280, hi = -1;
    for (int x = int(r.x); x < int(r.x + r.w); ++x)
      for (int y = int(r.y); y < int(r.y + r.h); ++y)
        if (yellow(p.at(x, y))) lo = std::min(lo, x), hi = std::max(hi, x);
    return hi - lo;
  };
  const auto accented = draw();
  const int withAccent = yellowIn(*accented);
  EXPECT_GT(withAccent, 1500);
  EXPECT_GT(accented->count(int(r.x), int(r.y), int(r.x + r.w), int(r.y + r.h),
                            [](Rgba p) { return near(p, {255, 255, 0, 255}, 2); }),
            300);  // solid glyph cores are exactly the text's colour

  auto& text = tw.comp<gf::Text>("Label");
  text.text = "No limpio.";
  const auto plain = draw();
  // The accent adds ink without widening the line: one glyph, not two bytes' worth.
  EXPECT_GT(withAccent, yellowIn(*plain));
  EXPECT_NEAR(widthOfYellow(*accented), widthOfYellow(*plain), 3);

  text.text = "";
  EXPECT_EQ(yellowIn(*draw()), 0);

  // Taller than any screen: left out, never handed to cairo, which aborts.
  text.text = "No limpió.";
  text.size = 1e6f;
  EXPECT_EQ(yellowIn(*draw(3840, 2160)), 0);
}

TEST_F(FrontendDrawing, LongTextWrapsInsideItsRect) {
  auto& text = tw.comp<gf::Text>("Label");
  text.text = "Arrastra las mesas al suelo y dibuja la ruta de cada goblin";
  text.size = 30;
  const auto pic = draw();
  const gf::Rect r = tw.comp<gf::UIRect>("Label").canvasRect();
  int rows = 0;
  bool inRow = false;
  for (int y = 520; y < 680; ++y) {
    const bool ink = pic->count(40, y, 560, y + 1, yellow) > 0;
    rows += ink && !inRow;
    inRow = ink;
  }
  EXPECT_GE(rows, 2);
  // Nothing spills past the rect's sides.
  EXPECT_EQ(pic->count(40, 520, int(r.x) - 1, 680, yellow), 0);
  EXPECT_EQ(pic->count(int(r.x + r.w) + 1, 520, 560, 680, yellow), 0);
}

TEST_F(FrontendDrawing, AnimationStatesShowTheirFramesFlipTintAndAlpha) {
  // The sparkle's idle state is fully transparent: the floor shows through.
  auto& sparkleObj = tw.obj("Sparkle");
  const auto [sx, sy] = pixelOf(4, 1.5f, 1280, 720);
  const auto idle = draw();
  sparkleObj.setActive(false);
  const auto without = draw();
  auto diff = [&](const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += near(a.at(x, y), b.at(x, y), 2) ? 0 : 1;
    return n;
  };
  EXPECT_EQ(diff(*idle, *without, sx - 72, sy - 72, sx + 72, sy + 72), 0);

  // Cleaning: Hink in his blue scrubbing the table, and the frames change
  // over time.
  sparkleObj.setActive(true);
  auto& player = tw.comp<gf::AnimationPlayer>("Sparkle");
  player.play("LimpiezaHink");
  const auto frame1 = draw();
  EXPECT_GT(diff(*frame1, *without, sx - 72, sy - 72, sx + 72, sy + 72), 200);
  EXPECT_GT(frame1->count(sx - 72, sy - 72, sx + 72, sy + 72, [](Rgba p) { return p.b > p.r + 80; }), 200);
  player.time = 1.0f / 6 + 0.01f;  // the second frame, six a second
  const auto frame2 = draw();
  EXPECT_GT(diff(*frame1, *frame2, sx - 72, sy - 72, sx + 72, sy + 72), 200);

  // WalkX is WalkX2 mirrored: same pictures, flipped. Without the floor the
  // backdrop is plain, so only the goblin's own pixels count.
  tw.obj("Floor").setActive(false);
  auto& walker = tw.comp<gf::AnimationPlayer>("Goblin");
  const auto [gx, gy] = pixelOf(1, 1.5f, 1280, 720);  // a 144 px square centred here
  walker.play("WalkX2");
  walker.time = 0;
  const auto right = draw();
  walker.play("WalkX");
  walker.time = 0;
  const auto left = draw();
  const Rgba backdrop = right->at(gx - 72, gy - 72);
  int ink = 0, mirrored = 0, same = 0;
  for (int y = gy - 72; y < gy + 72; ++y)
    for (int x = 0; x < 144; ++x) {
      const Rgba l = left->at(gx - 72 + x, y), m = right->at(gx + 71 - x, y), r = right->at(gx - 72 + x, y);
      if (near(l, backdrop, 2) && near(m, backdrop, 2)) continue;
      ++ink;
      mirrored += near(l, m, 4);
      same += near(l, r, 4);
    }
  EXPECT_GT(ink, 3000);
  EXPECT_GT(mirrored, ink * 98 / 100);
  EXPECT_LT(same, ink * 80 / 100);  // the picture is not symmetric, so the flip shows
}

TEST_F(FrontendDrawing, PressedAndNotPressableButtonsLookDifferent) {
  const gf::Rect r = tw.comp<gf::UIRect>("Go").canvasRect();
  const gf::Rect o = tw.comp<gf::UIRect>("Off").canvasRect();
  auto region = [](const Picture& p, const gf::Rect& q, auto f) {
    return p.count(int(q.x), int(q.y), int(q.x + q.w), int(q.y + q.h), f);
  };
  auto grey = [](Rgba p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 16; };
  const auto up = draw();
  // Wood is warm; the button that cannot be pressed is drained of colour.
  EXPECT_LT(region(*up, r, grey), int(r.w * r.h) / 3);
  EXPECT_GT(region(*up, o, grey), int(o.w * o.h) * 2 / 3);

  tw.w().input().pointerDown(r.centerX(), r.centerY());
  tw.frames();
  ASSERT_TRUE(tw.comp<gf::Button>("Go").pressed);
  const auto down = draw();
  int changed = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x) changed += near(up->at(x, y), down->at(x, y), 6) ? 0 : 1;
  EXPECT_GT(changed, int(r.w * r.h) / 10);
  // The label moves down with the face: its highest white row is lower.
  auto topWhite = [&](const Picture& p) {
    for (int y = int(r.y); y < int(r.y + r.h); ++y)
      if (p.count(int(r.x), y, int(r.x + r.w), y + 1, [](Rgba q) { return q.r > 240 && q.g > 240 && q.b > 240; }))
        return y;
    return -1;
  };
  EXPECT_GT(topWhite(*down), topWhite(*up));

  tw.w().input().pointerUp(r.centerX(), r.centerY());
  tw.frames();
  const auto again = draw();
  int back = 0;
  for (int y = int(r.y); y < int(r.y + r.h); ++y)
    for (int x = int(r.x); x < int(r.x + r.w); ++x) back += near(up->at(x, y), again->at(x, y), 1) ? 0 : 1;
  EXPECT_EQ(back, 0);
}

TEST_F(FrontendDrawing, ScreenshotWritesThePictureTheWindowShows) {
  const auto dir = std::filesystem::temp_directory_path() / ("gf_frontend_shot_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "shot.png").string();
  const gf::ScreenshotFn shot = gf::screenshotter();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot(tw.w(), path, 1280, 720), "");
  Picture file(cairo_image_surface_create_from_png(path.c_str()));
  ASSERT_EQ(cairo_surface_status(file.surface()), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(file.width(), 1280);
  ASSERT_EQ(file.height(), 720);
  const auto window = draw();
  int differ = 0;
  for (int y = 0; y < 720; y += 3)
    for (int x = 0; x < 1280; x += 3) differ += near(file.at(x, y), window->at(x, y), 0) ? 0 : 1;
  EXPECT_EQ(differ, 0);

  // At a phone's size, held sideways: what a window of that size shows.
  ASSERT_EQ(shot(tw.w(), path, 844, 390), "");
  Picture phone(cairo_image_surface_create_from_png(path.c_str()));
  ASSERT_EQ(phone.width(), 844);
  ASSERT_EQ(phone.height(), 390);
  const auto phoneWindow = draw(844, 390);
  differ = 0;
  for (int y = 0; y < 390; y += 2)
    for (int x = 0; x < 844; x += 2) differ += near(phone.at(x, y), phoneWindow->at(x, y), 0) ? 0 : 1;
  EXPECT_EQ(differ, 0);

  EXPECT_NE(shot(tw.w(), (dir / "no such folder" / "x.png").string(), 1280, 720), "");
  std::filesystem::remove_all(dir);
}

TEST_F(FrontendDrawing, MissingArtIsLoggedOnceAndTheRestStillDraws) {
  tw.comp<gf::Sprite>("Arrow").image = "art/none/missing.svg";
  draw();
  const auto pic = draw();
  int said = 0;
  for (const auto& l : tw.log.texts()) said += l.find("art/none/missing.svg") != std::string::npos;
  EXPECT_EQ(said, 1);
  auto [rx, ry] = pixelOf(-4, 2, 1280, 720);
  EXPECT_TRUE(near(pic->at(rx, ry), {255, 0, 0, 255}));
}

// The core breaks and places lines by its own measure of the font; cairo must
// lay the glyphs out as far apart, or lines would spill out of their boxes.
TEST(FrontendText, CairoLaysTheFontOutAsTheCoreMeasuresIt) {
  const std::string path = GF_SOURCE_DIR "/assets/" + std::string(gf::kTextFont);
  const gf::FontMetrics core = gf::FontMetrics::load(path);
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(lib, path.c_str(), 0, &face), 0);
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  static const cairo_user_data_key_t key{};
  cairo_font_face_set_user_data(font, &key, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); });
  Picture pic(8, 8);
  cairo_t* cr = cairo_create(pic.surface());
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, fo);
  cairo_font_options_destroy(fo);
  cairo_set_font_face(cr, font);
  for (const double size : {13.0, 34.0, 72.0}) {
    cairo_set_font_size(cr, size);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    EXPECT_NEAR(core.ascent(float(size)), fe.ascent, 1e-3);
    EXPECT_NEAR(core.descent(float(size)), fe.descent, 1e-3);
    for (const char* text : {"Jugar", "¡A servir!", "Coloca las mesas en la sala,", "Música 0123456789 WAVE"}) {
      cairo_text_extents_t e;
      cairo_text_extents(cr, text, &e);
      EXPECT_NEAR(core.advance(text, float(size)), e.x_advance, 1e-3) << text << " at " << size;
    }
  }
  cairo_destroy(cr);
  cairo_font_face_destroy(font);
}

TEST(FrontendImageCache, OldSizesGoWhenTheCacheIsFull) {
  gf::desktop::ImageCache cache(GF_SOURCE_DIR "/assets", 4u << 20);  // 4 MiB
  std::string err;
  for (int s = 100; s <= 1000; s += 100)
    ASSERT_NE(cache.get("art/ui/panel.svg", s, s, {}, err), nullptr) << err;
  EXPECT_LE(cache.bytes(), 4u << 20);
  EXPECT_LT(cache.entries(), 10u);
  // The same request is served from the cache, the same picture.
  cairo_surface_t* a = cache.get("art/ui/panel.svg", 64, 40, {}, err);
  EXPECT_EQ(cache.get("art/ui/panel.svg", 64, 40, {}, err), a);
  EXPECT_EQ(cairo_image_surface_get_width(a), 64);
  EXPECT_EQ(cairo_image_surface_get_height(a), 40);
}

}  // namespace
