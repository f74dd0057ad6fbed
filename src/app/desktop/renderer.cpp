#include "app/desktop/renderer.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <librsvg/rsvg.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "platform/world.h"

namespace gf::desktop {

namespace {

// Larger pictures are drawn at this size and scaled up, to bound the memory a
// huge sprite can take.
constexpr int kMaxSide = 4096;
// Shown where nothing covers the canvas (scenes normally paint a floor).
constexpr Color kBackdrop{0.106f, 0.078f, 0.059f, 1};
// Fainter or smaller than this, an item shows nothing at this picture's size.
constexpr float kFaintest = 0.002f, kSmallest = 0.5f;
// Glyphs taller than any screen: cairo's FreeType backend aborts on sizes
// near 100 000 pixels, and nothing that large could be read anyway.
constexpr double kLargestGlyph = 8192;

// Clamps first, so tints outside 0..1 cannot wrap round; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// FreeType for the process: cairo, FreeType and fontconfig keep caches for the
// whole process, emptied at exit so that leak checkers see only real leaks.
FT_Library freetype() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    std::atexit([] {
      // Cairo goes first because its cached fonts still use FreeType faces. No cairo object may be
      // in use by then, so renderers and surfaces have to be destroyed before the process exits.
      cairo_debug_reset_static_data();
      if (lib) FT_Done_FreeType(lib);
      FcFini();
    });
    return l;
  }();
  return lib;
}

// Cairo tells user data apart by the key's address, so the value does not matter.
const cairo_user_data_key_t kFaceKey{};

// The size of the picture an SVG describes, in its own units.
bool documentSize(RsvgHandle* h, double& w, double& ht) {
  gboolean hasW = false, hasH = false, hasVb = false;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
  // The viewBox wins over width and height; those are the fallback, and a document with neither
  // usable counts as having no size.
  if (hasVb && vb.width > 0 && vb.height > 0) {
    w = vb.width;
    ht = vb.height;
    return true;
  }
  return rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &ht) && w > 0 && ht > 0;
}

}  // namespace

// ---------------------------------------------------------------------------

ImageCache::ImageCache(std::string assetsDir, std::size_t budgetBytes) : dir_(std::move(assetsDir)), budget_(budgetBytes) {}

ImageCache::~ImageCache() {
  for (auto& [k, e] : entries_) cairo_surface_destroy(e.surface);
  for (auto& [k, f] : handles_)
    if (f.handle) g_object_unref(f.handle);
}

RsvgHandle* ImageCache::handle(const std::string& relPath, std::string& error) {
  if (auto it = handles_.find(relPath); it != handles_.end()) {
    it->second.scene = scene_;
    if (!it->second.handle) error = failures_[relPath];
    return it->second.handle;
  }
  GError* err = nullptr;
  // Only a regular file: a pipe in an image's place would hold the window.
  std::error_code regular;
  const std::string file = dir_ + "/" + relPath;
  RsvgHandle* h = std::filesystem::is_regular_file(file, regular) ? rsvg_handle_new_from_file(file.c_str(), &err) : nullptr;
  double w = 0, ht = 0;
  if (h && !documentSize(h, w, ht)) {
    g_object_unref(h);
    h = nullptr;
    failures_[relPath] = "the SVG has no size";
  } else if (!h) {
    failures_[relPath] = err ? err->message : "cannot be read";
  }
  if (err) g_error_free(err);
  if (!h) error = failures_[relPath];
  handles_[relPath] = {h, scene_};
  return h;
}

// Builds the cache key from the clamped size and the tint in bytes, so requests that would give
// the same pixels share an entry. A white 5000 x 300 request for a.svg gives
// "a.svg|4096x300|16777215", with a "g" at the end when grey. Alpha is left out: a fading item
// keeps its entry.
std::string ImageCache::keyOf(std::string_view relPath, int w, int h, const Look& look) {
  const std::uint8_t r = byte(look.tint.r), g = byte(look.tint.g), b = byte(look.tint.b);
  std::string k(relPath);
  k += '|';
  k += std::to_string(std::clamp(w, 1, kMaxSide)) + 'x' + std::to_string(std::clamp(h, 1, kMaxSide)) + '|' +
       std::to_string((r << 16) | (g << 8) | b) + (look.grey ? "g" : "");
  return k;
}

bool ImageCache::has(std::string_view relPath, int w, int h, const Look& look) {
  const std::string k = keyOf(relPath, w, h, look);
  if (auto it = entries_.find(k); it != entries_.end()) {
    it->second.scene = scene_;
    return true;
  }
  return undrawable_.count(k) || failures_.count(std::string(relPath));
}

void ImageCache::keepNextScene() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.scene == scene_) {
      ++it;
      continue;
    }
    bytes_ -= it->second.bytes;
    cairo_surface_destroy(it->second.surface);
    lru_.erase(it->second.lru);
    it = entries_.erase(it);
  }
  // A file that could not be read stays known as such.
  for (auto it = handles_.begin(); it != handles_.end();) {
    if (it->second.scene == scene_ || !it->second.handle) {
      ++it;
      continue;
    }
    g_object_unref(it->second.handle);
    it = handles_.erase(it);
  }
#ifdef __GLIBC__
  // What went is mostly small blocks of the files read: give the room back.
  malloc_trim(0);
#endif
}

cairo_surface_t* ImageCache::get(std::string_view relPath, int w, int h, const Look& look, std::string& error) {
  const std::string key = keyOf(relPath, w, h, look);
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  const std::uint8_t r = byte(look.tint.r), g = byte(look.tint.g), b = byte(look.tint.b);
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    it->second.scene = scene_;
    return it->second.surface;
  }
  RsvgHandle* hd = handle(std::string(relPath), error);
  if (!hd) return nullptr;
  double dw = 0, dh = 0;
  documentSize(hd, dw, dh);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  // Stretched to the size it is shown at, as the art is meant to be.
  cairo_scale(cr, w / dw, h / dh);
  const RsvgRectangle viewport{0, 0, dw, dh};
  GError* err = nullptr;
  const bool ok = rsvg_handle_render_document(hd, cr, &viewport, &err);
  cairo_destroy(cr);
  if (!ok) {
    undrawable_.insert(key);
    error = err ? err->message : "cannot be drawn";
    if (err) g_error_free(err);
    cairo_surface_destroy(s);
    return nullptr;
  }
  if (look.grey || r != 255 || g != 255 || b != 255) {
    // Premultiplied channels scale like straight ones, so a multiply is exact.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
      auto* px = reinterpret_cast<std::uint32_t*>(data + y * stride);
      for (int x = 0; x < w; ++x) {
        const std::uint32_t p = px[x];
        if (!(p >> 24)) continue;
        std::uint32_t pr = (p >> 16) & 255, pg = (p >> 8) & 255, pb = p & 255;
        if (look.grey) pr = pg = pb = (77 * pr + 151 * pg + 28 * pb) >> 8;
        pr = pr * r / 255;
        pg = pg * g / 255;
        pb = pb * b / 255;
        px[x] = (p & 0xff000000u) | (pr << 16) | (pg << 8) | pb;
      }
    }
    cairo_surface_mark_dirty(s);
  }
  lru_.push_front(key);
  Entry e{s, static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * static_cast<std::size_t>(h), lru_.begin(),
          scene_};
  bytes_ += e.bytes;
  entries_.emplace(key, e);
  evict();
  return s;
}

// Drops surfaces from the old end of the list until the total fits. Under the default budget of
// 128 MiB two 4096 x 4096 pictures of 64 MiB fit exactly, and a third pushes out the oldest. SVG
// handles are not counted and stay until the cache is destroyed.
void ImageCache::evict() {
  // The newest entry always stays: it is about to be drawn.
  while (bytes_ > budget_ && lru_.size() > 1) {
    // The map entry is found through the key in the list, so the list node has to go last.
    auto it = entries_.find(lru_.back());
    bytes_ -= it->second.bytes;
    cairo_surface_destroy(it->second.surface);
    entries_.erase(it);
    lru_.pop_back();
  }
}

// ---------------------------------------------------------------------------

Renderer::Renderer(std::string assetsDir) : images_(std::move(assetsDir)) {
  // A missing font is not fatal: font_ stays null, texts are skipped, and draw() reports
  // fontError_.
  const std::string path = images_.assetsDir() + "/" + kTextFont;
  FT_Face face = nullptr;
  if (FT_Library lib = freetype(); !lib || FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
    fontError_ = "texts are not drawn: cannot read the font " + path;
    return;
  }
  font_ = cairo_ft_font_face_create_for_ft_face(face, 0);
  // The face goes when cairo lets go of the last font made from it.
  if (cairo_font_face_set_user_data(font_, &kFaceKey, face, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
      CAIRO_STATUS_SUCCESS) {
    // The callback was not attached, so the face is freed by hand, after the font made from it.
    cairo_font_face_destroy(font_);
    FT_Done_Face(face);
    font_ = nullptr;
    fontError_ = "texts are not drawn: cannot use the font " + path;
  }
}

Renderer::~Renderer() {
  if (font_) cairo_font_face_destroy(font_);
}

void Renderer::draw(World& world, cairo_surface_t* target) {
  draw(world.drawList(), target, [&](const std::string& line) { world.logOnce(line); });
}

namespace {
void clipTo(cairo_t* cr, const PixelRect* clip) {
  if (!clip) return;
  cairo_rectangle(cr, clip->x, clip->y, clip->w, clip->h);
  cairo_clip(cr);
}
}  // namespace

void Renderer::draw(const DrawList& list, cairo_surface_t* target, const Say& say, const PixelRect* clip) {
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  box_ = Letterbox::fit(w, h);
  cr_ = cairo_create(target);
  clipTo(cr_, clip);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  // SOURCE replaces the old pixels, alpha included, so nothing of an earlier picture shows
  // through. OVER returns for the items, which blend.
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr_, box_.left, box_.top, kCanvasWidth * box_.scale, kCanvasHeight * box_.scale);
  // Cairo intersects clips, so this narrows the caller's clip to the canvas and keeps items off
  // the black bars.
  cairo_clip(cr_);
  cairo_set_source_rgb(cr_, kBackdrop.r, kBackdrop.g, kBackdrop.b);
  cairo_paint(cr_);

  cairo_font_options_t* fo = cairo_font_options_create();
  // Unhinted outlines measure the same at every size: the lines the core broke
  // fit their boxes in the window and in screenshots alike.
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, fo);
  cairo_font_options_destroy(fo);
  if (font_) cairo_set_font_face(cr_, font_);
  else say(fontError_);

  double clipX0, clipY0, clipX1, clipY1;
  // The extents are those of both clips together, so a small redraw skips the items that cannot
  // reach it.
  cairo_clip_extents(cr_, &clipX0, &clipY0, &clipX1, &clipY1);
  for (const DrawItem& it : list.items) {
    if (it.kind == DrawItem::Kind::Text) {
      drawText(list, it);
      continue;
    }
    if (!shows(it, clipX0, clipY0, clipX1, clipY1)) continue;
    const float cx = box_.toPixelX(it.x), cy = box_.toPixelY(it.y);
    const float pw = it.w * box_.scale, ph = it.h * box_.scale;
    if (it.kind == DrawItem::Kind::Image) drawImage(it, cx, cy, pw, ph, say);
    else drawShape(it, cx, cy, pw, ph);
  }

  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_flush(target);
}

// Tests the circle round the item's centre: 300 x 400 pixels reach 250, so with x0 at 0 a centre
// at -260 is out and one at -240 may show. It can keep an item that misses the area, but does not
// drop one that touches it.
bool Renderer::shows(const DrawItem& it, double x0, double y0, double x1, double y1) const {
  const float cx = box_.toPixelX(it.x), cy = box_.toPixelY(it.y);
  const float pw = it.w * box_.scale, ph = it.h * box_.scale;
  const float reach = std::hypot(pw, ph) / 2;  // covers any rotation
  if (cx + reach < x0 || cx - reach > x1 || cy + reach < y0 || cy - reach > y1) return false;
  return it.color.a > kFaintest && pw >= kSmallest && ph >= kSmallest;
}

// Sizes the art from baseW and baseH, not w and h, so an item whose w or h alone changes keeps its
// cache entry and drawImage() stretches it. A baseW of 33 at scale 1.5 is 49.5 and rounds to 50.
Renderer::ImageRequest Renderer::requestOf(const DrawItem& it) const {
  return {std::max(1, static_cast<int>(std::lround(it.baseW * box_.scale))),
          std::max(1, static_cast<int>(std::lround(it.baseH * box_.scale))), {it.color, it.grey}};
}

// Goes through the images that a whole picture would show and renders the missing ones. The clock
// is read before an image, not during it, so a call may overrun by one rendering; with `seconds`
// at 0 each call adds one image.
bool Renderer::warm(const DrawList& list, int w, int h, double seconds) {
  box_ = Letterbox::fit(w, h);
  const auto start = std::chrono::steady_clock::now();
  bool drew = false;
  std::string error;
  for (const DrawItem& it : list.items) {
    if (it.kind != DrawItem::Kind::Image || !shows(it, 0, 0, w, h)) continue;
    const ImageRequest q = requestOf(it);
    if (images_.has(it.image, q.w, q.h, q.look)) continue;
    // One picture at least each time, so that any budget gets there.
    if (drew && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
      return false;
    // What cannot be drawn is said when the picture is drawn.
    images_.get(it.image, q.w, q.h, q.look, error);
    drew = true;
  }
  return true;
}

void Renderer::drawNotices(const std::vector<std::string>& notices, cairo_surface_t* target, const PixelRect* clip) {
  if (notices.empty() || !font_) return;
  constexpr double kSize = 22, kMargin = 12, kWidth = kCanvasWidth - 2 * kMargin;
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  box_ = Letterbox::fit(w, h);
  cairo_t* cr = cairo_create(target);
  cairo_set_font_face(cr, font_);
  cairo_set_font_size(cr, kSize);
  auto width = [&](const std::string& text) {
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return std::max(ext.x_advance, ext.x_bearing + ext.width);
  };
  // A notice's clauses ("...; playing on with ...") go on lines of their own,
  // and a clause too wide for the strip goes on at its spaces.
  std::vector<std::string> lines;
  for (const std::string& n : notices)
    for (std::size_t from = 0; from <= n.size();) {
      const std::size_t to = std::min(n.find("; ", from), n.size());
      std::string line;
      for (std::size_t at = from; at < to;) {
        const std::size_t space = std::min(n.find(' ', at), to);
        const std::string word = n.substr(at, space - at);
        if (!line.empty() && width(line + " " + word) > kWidth) {
          lines.push_back(line);
          line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
        at = space + 1;
      }
      lines.push_back(line);
      from = to + 2;
    }
  clipTo(cr, clip);
  cairo_translate(cr, box_.left, box_.top);
  cairo_scale(cr, box_.scale, box_.scale);
  const double lineH = kSize * 1.4;
  cairo_set_source_rgba(cr, 0.1, 0.02, 0.02, 0.85);
  cairo_rectangle(cr, 0, 0, kCanvasWidth, 2 * kMargin + lineH * static_cast<double>(lines.size()));
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 1, 0.85, 0.4);
  double y = kMargin + kSize;
  for (const std::string& n : lines) {
    // One word wider than the strip (a long path) is made smaller until it
    // fits: hinting keeps widths from scaling exactly with the size.
    double size = kSize;
    cairo_set_font_size(cr, size);
    for (double wide = width(n); wide > kWidth && size > 4; wide = width(n)) {
      size *= 0.98 * kWidth / wide;
      cairo_set_font_size(cr, size);
    }
    cairo_move_to(cr, kMargin, y);
    cairo_show_text(cr, n.c_str());
    y += lineH;
  }
  cairo_destroy(cr);
  cairo_surface_flush(target);
}

// Draws straight away with no time limit on the art, and without the notices.
std::string Renderer::screenshot(World& world, const std::string& path, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  draw(world, s);
  const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(st);
  return {};
}

void Renderer::drawShape(const DrawItem& it, float cx, float cy, float w, float h) {
  cairo_save(cr_);
  cairo_translate(cr_, cx, cy);
  if (it.rotation != 0) cairo_rotate(cr_, -it.rotation * std::numbers::pi / 180);
  cairo_set_source_rgba(cr_, it.color.r, it.color.g, it.color.b, it.color.a);
  if (it.kind == DrawItem::Kind::Ellipse) {
    // A unit circle stretched to the half sizes makes the ellipse. shows() has already refused
    // sizes near zero, which cairo could not scale by.
    cairo_scale(cr_, w / 2, h / 2);
    cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
  } else {
    cairo_rectangle(cr_, -w / 2, -h / 2, w, h);
  }
  cairo_fill(cr_);
  cairo_restore(cr_);
}

// Paints the cached art centred on cx, cy. The tint is already in its pixels, so only alpha is
// applied here.
void Renderer::drawImage(const DrawItem& it, float cx, float cy, float w, float h, const Say& say) {
  const ImageRequest q = requestOf(it);
  std::string error;
  cairo_surface_t* img = images_.get(it.image, q.w, q.h, q.look, error);
  if (!img) {
    say("cannot draw image '" + std::string(it.image) + "': " + error);
    return;
  }
  const int sw = cairo_image_surface_get_width(img), sh = cairo_image_surface_get_height(img);
  cairo_save(cr_);
  // Plain means upright, unflipped and within half a pixel of the cached size: 49.8 shown with art
  // of 50 is copied unscaled.
  const bool plain = !it.flipX && !it.flipY && std::abs(w - static_cast<float>(sw)) < 0.5f &&
                     std::abs(h - static_cast<float>(sh)) < 0.5f && it.rotation == 0;
  if (plain) {
    // Whole pixels keep the picture as sharp as it was drawn.
    const double x = std::round(cx - sw / 2.0), y = std::round(cy - sh / 2.0);
    cairo_rectangle(cr_, x, y, sw, sh);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, img, x, y);
  } else {
    cairo_translate(cr_, cx, cy);
    // World angles turn anticlockwise with y up; the picture has y down.
    if (it.rotation != 0) cairo_rotate(cr_, -it.rotation * std::numbers::pi / 180);
    // The origin is the item's centre, so a negative scale mirrors the art in place.
    cairo_scale(cr_, (it.flipX ? -1.0 : 1.0) * w / sw, (it.flipY ? -1.0 : 1.0) * h / sh);
    cairo_rectangle(cr_, -sw / 2.0, -sh / 2.0, sw, sh);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, img, -sw / 2.0, -sh / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  }
  cairo_paint_with_alpha(cr_, std::clamp(it.color.a, 0.0f, 1.0f));
  cairo_restore(cr_);
}

// Text items do not pass through shows(), so size and alpha are checked here, and the clip cuts
// what falls outside.
void Renderer::drawText(const DrawList& list, const DrawItem& it) {
  const double px = it.fontSize * box_.scale;
  if (!font_ || px < 1 || px > kLargestGlyph || it.color.a <= kFaintest) return;
  cairo_set_font_size(cr_, px);
  cairo_set_source_rgba(cr_, it.color.r, it.color.g, it.color.b, it.color.a);
  // Lines arrive already broken and placed; firstLine and lineCount pick this item's run out of
  // the list's shared lines.
  for (std::uint32_t k = 0; k < it.lineCount; ++k) {
    const TextLine& line = list.lines[it.firstLine + k];
    line_.assign(line.text);
    cairo_move_to(cr_, box_.toPixelX(line.x), box_.toPixelY(line.baseline));
    cairo_show_text(cr_, line_.c_str());
  }
}

}  // namespace gf::desktop
