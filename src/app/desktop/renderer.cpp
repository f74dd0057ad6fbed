#include "app/desktop/renderer.h"

#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "platform/anim.h"
#include "platform/components.h"
#include "platform/object.h"
#include "platform/world.h"

namespace gf::desktop {

namespace {

// Larger pictures are drawn at this size and scaled up, to bound the memory a
// huge sprite can take.
constexpr int kMaxSide = 4096;
// Canvas pixels a pressed button's face and contents move down.
constexpr float kPressDepth = 3;
// Shown where nothing covers the canvas (scenes normally paint a floor).
constexpr Color kBackdrop{0.106f, 0.078f, 0.059f, 1};

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

Color greyed(Color c) {
  const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
  return {l, l, l, c.a * 0.8f};
}

// "ui/button.svg" -> "ui/button_pressed.svg"
std::string withSuffix(const std::string& path, const std::string& suffix) {
  const auto dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return path + suffix;
  return path.substr(0, dot) + suffix + path.substr(dot);
}

// The size of the picture an SVG describes, in its own units.
bool documentSize(RsvgHandle* h, double& w, double& ht) {
  gboolean hasW = false, hasH = false, hasVb = false;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(h, &hasW, &lw, &hasH, &lh, &hasVb, &vb);
  if (hasVb && vb.width > 0 && vb.height > 0) {
    w = vb.width;
    ht = vb.height;
    return true;
  }
  return rsvg_handle_get_intrinsic_size_in_pixels(h, &w, &ht) && w > 0 && ht > 0;
}

AnimPose poseOf(const GameObject& o) {
  if (auto* p = o.get<AnimationPlayer>(); p && p->enabled())
    if (const AnimState* s = p->current()) return poseAt(*s, p->time);
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------

ImageCache::ImageCache(std::string assetsDir, std::size_t budgetBytes) : dir_(std::move(assetsDir)), budget_(budgetBytes) {}

ImageCache::~ImageCache() {
  for (auto& [k, e] : entries_) cairo_surface_destroy(e.surface);
  for (auto& [k, h] : handles_)
    if (h) g_object_unref(h);
}

bool ImageCache::exists(const std::string& relPath) {
  auto it = exists_.find(relPath);
  if (it == exists_.end()) {
    std::error_code ec;
    it = exists_.emplace(relPath, std::filesystem::is_regular_file(dir_ + "/" + relPath, ec)).first;
  }
  return it->second;
}

RsvgHandle* ImageCache::handle(const std::string& relPath, std::string& error) {
  if (auto it = handles_.find(relPath); it != handles_.end()) {
    if (!it->second) error = failures_[relPath];
    return it->second;
  }
  GError* err = nullptr;
  RsvgHandle* h = rsvg_handle_new_from_file((dir_ + "/" + relPath).c_str(), &err);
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
  handles_[relPath] = h;
  return h;
}

cairo_surface_t* ImageCache::get(const std::string& relPath, int w, int h, const Look& look, std::string& error) {
  w = std::clamp(w, 1, kMaxSide);
  h = std::clamp(h, 1, kMaxSide);
  const std::uint8_t r = byte(look.tint.r), g = byte(look.tint.g), b = byte(look.tint.b);
  std::string key = relPath;
  key += '|';
  key += std::to_string(w) + 'x' + std::to_string(h) + '|' + std::to_string((r << 16) | (g << 8) | b) +
         (look.grey ? "g" : "");
  if (auto it = entries_.find(key); it != entries_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.surface;
  }
  RsvgHandle* hd = handle(relPath, error);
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
  Entry e{s, static_cast<std::size_t>(cairo_image_surface_get_stride(s)) * static_cast<std::size_t>(h), lru_.begin()};
  bytes_ += e.bytes;
  entries_.emplace(key, e);
  evict();
  return s;
}

void ImageCache::evict() {
  // The newest entry always stays: it is about to be drawn.
  while (bytes_ > budget_ && lru_.size() > 1) {
    auto it = entries_.find(lru_.back());
    bytes_ -= it->second.bytes;
    cairo_surface_destroy(it->second.surface);
    entries_.erase(it);
    lru_.pop_back();
  }
}

// ---------------------------------------------------------------------------

Renderer::Renderer(std::string assetsDir) : images_(std::move(assetsDir)) {
  // Cairo and fontconfig keep font caches for the whole process; emptied at
  // exit so that leak checkers see only real leaks.
  static const bool once = [] {
    std::atexit([] {
      cairo_debug_reset_static_data();
      FcFini();
    });
    return true;
  }();
  (void)once;
}
Renderer::~Renderer() = default;

void Renderer::draw(World& world, cairo_surface_t* target) {
  const int w = cairo_image_surface_get_width(target), h = cairo_image_surface_get_height(target);
  box_ = Letterbox::fit(w, h);
  cr_ = cairo_create(target);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  cairo_set_operator(cr_, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr_);
  cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
  cairo_rectangle(cr_, box_.left, box_.top, kCanvasWidth * box_.scale, kCanvasHeight * box_.scale);
  cairo_clip(cr_);
  cairo_set_source_rgb(cr_, kBackdrop.r, kBackdrop.g, kBackdrop.b);
  cairo_paint(cr_);

  cairo_font_options_t* fo = cairo_font_options_create();
  // Unhinted outlines measure the same at every size, so text wraps alike in
  // the window and in screenshots.
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
  cairo_set_font_options(cr_, fo);
  cairo_font_options_destroy(fo);
  cairo_select_font_face(cr_, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);

  drawWorld(world);
  for (GameObject* o : world.objects())
    if (!o->parent()) drawUi(world, *o, {});

  cairo_destroy(cr_);
  cr_ = nullptr;
  cairo_surface_flush(target);
}

std::string Renderer::screenshot(World& world, const std::string& path, int w, int h) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  draw(world, s);
  const cairo_status_t st = cairo_surface_write_to_png(s, path.c_str());
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) return "cannot write " + path + ": " + cairo_status_to_string(st);
  return {};
}

void Renderer::drawWorld(World& world) {
  const Camera& cam = world.camera();
  const auto& objs = world.objects();
  items_.clear();
  for (std::size_t i = 0; i < objs.size(); ++i) {
    GameObject* o = objs[i];
    if (o->destroyed() || !o->activeInHierarchy()) continue;
    if (auto* s = o->get<Sprite>(); s && s->enabled()) items_.push_back({s->order, i, o});
  }
  // Lower orders first; within an order, later objects on top.
  std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) { return a.order < b.order; });

  double clipX0, clipY0, clipX1, clipY1;
  cairo_clip_extents(cr_, &clipX0, &clipY0, &clipX1, &clipY1);
  const float pxPerUnit = box_.scale / cam.unitsPerPixel();
  for (const Item& it : items_) {
    const GameObject& o = *it.obj;
    const Sprite& s = *o.get<Sprite>();
    const AnimPose pose = poseOf(o);
    Vec3 p = o.position();
    p.x += pose.offsetX;
    p.y += pose.offsetY;
    const Vec3 c = cam.worldToScreen(p);
    const float cx = box_.toPixelX(c.x), cy = box_.toPixelY(c.y);
    const float baseW = std::abs(s.size.x) * pxPerUnit, baseH = std::abs(s.size.y) * pxPerUnit;
    const float w = baseW * std::abs(pose.scaleX), h = baseH * std::abs(pose.scaleY);
    const float reach = std::hypot(w, h) / 2;  // covers any rotation
    if (cx + reach < clipX0 || cx - reach > clipX1 || cy + reach < clipY0 || cy - reach > clipY1) continue;
    Color col = times(s.color, pose.tint);
    col.a *= pose.alpha;
    if (col.a <= 0.002f || w < 0.5f || h < 0.5f) continue;
    const bool flipX = (s.flipX != pose.flipX) != (pose.scaleX < 0);
    const bool flipY = pose.flipY != (pose.scaleY < 0);
    const std::string& image = pose.image.empty() ? s.image : pose.image;

    if (!image.empty()) {
      drawImage(world, image, cx, cy, w, h, baseW, baseH, flipX, flipY, col, false, o.rotation());
      continue;
    }
    cairo_save(cr_);
    cairo_translate(cr_, cx, cy);
    if (o.rotation() != 0) cairo_rotate(cr_, -o.rotation() * std::numbers::pi / 180);
    cairo_set_source_rgba(cr_, col.r, col.g, col.b, col.a);
    if (s.shape == "circle") {
      cairo_scale(cr_, w / 2, h / 2);
      cairo_arc(cr_, 0, 0, 1, 0, 2 * std::numbers::pi);
    } else {
      cairo_rectangle(cr_, -w / 2, -h / 2, w, h);
    }
    cairo_fill(cr_);
    cairo_restore(cr_);
  }
}

void Renderer::drawImage(World& world, const std::string& path, float cx, float cy, float w, float h, float baseW,
                         float baseH, bool flipX, bool flipY, Color color, bool grey, float rotation) {
  const int iw = std::max(1, static_cast<int>(std::lround(baseW)));
  const int ih = std::max(1, static_cast<int>(std::lround(baseH)));
  std::string error;
  cairo_surface_t* img = images_.get(path, iw, ih, {color, grey}, error);
  if (!img) {
    world.logOnce("cannot draw image '" + path + "': " + error);
    return;
  }
  const int sw = cairo_image_surface_get_width(img), sh = cairo_image_surface_get_height(img);
  cairo_save(cr_);
  const bool plain = !flipX && !flipY && std::abs(w - static_cast<float>(sw)) < 0.5f &&
                     std::abs(h - static_cast<float>(sh)) < 0.5f && rotation == 0;
  if (plain) {
    // Whole pixels keep the picture as sharp as it was drawn.
    const double x = std::round(cx - sw / 2.0), y = std::round(cy - sh / 2.0);
    cairo_rectangle(cr_, x, y, sw, sh);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, img, x, y);
  } else {
    cairo_translate(cr_, cx, cy);
    // World angles turn anticlockwise with y up; the picture has y down.
    if (rotation != 0) cairo_rotate(cr_, -rotation * std::numbers::pi / 180);
    cairo_scale(cr_, (flipX ? -1.0 : 1.0) * w / sw, (flipY ? -1.0 : 1.0) * h / sh);
    cairo_rectangle(cr_, -sw / 2.0, -sh / 2.0, sw, sh);
    cairo_clip(cr_);
    cairo_set_source_surface(cr_, img, -sw / 2.0, -sh / 2.0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_BILINEAR);
  }
  cairo_paint_with_alpha(cr_, std::clamp(color.a, 0.0f, 1.0f));
  cairo_restore(cr_);
}

void Renderer::drawUi(World& world, GameObject& o, Inherited inh) {
  if (o.destroyed() || !o.activeInHierarchy()) return;
  auto* rect = o.get<UIRect>();
  auto* btn = o.get<Button>();
  if (btn && !btn->enabled()) btn = nullptr;
  Inherited kids = inh;
  if (rect && rect->enabled()) {
    const AnimPose pose = poseOf(o);
    Rect r = rect->canvasRect();
    r.x += pose.offsetX;
    r.y += pose.offsetY + inh.dy;
    const float cw = r.w * std::abs(pose.scaleX), ch = r.h * std::abs(pose.scaleY);
    r = {r.centerX() - cw / 2, r.centerY() - ch / 2, cw, ch};
    const bool pressedLook = btn && btn->pressable && btn->pressed;
    const bool offLook = btn && !btn->pressable;
    float faceDy = 0;
    if (pressedLook) kids.dy += kPressDepth;
    if (offLook) kids.grey = true;

    if (auto* im = o.get<Image>(); im && im->enabled()) {
      std::string path = pose.image.empty() ? im->image : pose.image;
      Color col = times(im->color, pose.tint);
      col.a *= pose.alpha;
      bool grey = kids.grey;
      if (btn && !path.empty() && (pressedLook || offLook)) {
        // Art that has a pressed or a disabled picture of its own uses it.
        const std::string variant = withSuffix(path, pressedLook ? "_pressed" : "_disabled");
        if (images_.exists(variant)) {
          path = variant;
          grey = inh.grey;
        } else if (pressedLook) {
          col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
          faceDy = kPressDepth;
        }
      } else if (btn && path.empty() && pressedLook) {
        col = {col.r * 0.78f, col.g * 0.78f, col.b * 0.78f, col.a};
      }
      if (grey && path.empty()) col = greyed(col);
      const float px = box_.toPixelX(r.x), py = box_.toPixelY(r.y + faceDy);
      const float pw = r.w * box_.scale, ph = r.h * box_.scale;
      if (col.a > 0.002f && pw >= 0.5f && ph >= 0.5f) {
        if (path.empty()) {
          cairo_set_source_rgba(cr_, col.r, col.g, col.b, col.a);
          cairo_rectangle(cr_, px, py, pw, ph);
          cairo_fill(cr_);
        } else {
          const bool flipX = pose.flipX != (pose.scaleX < 0), flipY = pose.flipY != (pose.scaleY < 0);
          const float bw = rect->w * box_.scale, bh = rect->h * box_.scale;
          drawImage(world, path, px + pw / 2, py + ph / 2, pw, ph, bw, bh, flipX, flipY, col, grey, 0);
        }
      }
    }
    if (auto* t = o.get<Text>(); t && t->enabled() && !t->text.empty()) {
      Color col = times(t->color, pose.tint);
      col.a *= pose.alpha;
      if (kids.grey) col = greyed(col);
      const float dy = pressedLook ? kPressDepth : 0;
      drawText(t->text, col, t->size * std::abs(pose.scaleY), t->align, box_.toPixelX(r.x), box_.toPixelY(r.y + dy),
               r.w * box_.scale, r.h * box_.scale, true);
    }
  } else if (auto* t = o.get<Text>(); t && t->enabled() && !t->text.empty() && !rect) {
    // A text in the world, centred on its object.
    const Vec3 c = world.camera().worldToScreen(o.position());
    drawText(t->text, t->color, t->size, t->align, box_.toPixelX(c.x), box_.toPixelY(c.y), 0, 0, false);
  }
  for (GameObject* c : o.children()) drawUi(world, *c, kids);
}

std::vector<std::string> Renderer::wrapLines(const std::string& text, float maxWidth, bool wrap) {
  std::vector<std::string> lines;
  auto width = [&](const std::string& s) {
    cairo_text_extents_t e;
    cairo_text_extents(cr_, s.c_str(), &e);
    return static_cast<float>(e.x_advance);
  };
  std::size_t start = 0;
  while (true) {
    const std::size_t nl = text.find('\n', start);
    const std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!wrap || width(para) <= maxWidth) {
      lines.push_back(para);
    } else {
      std::string line;
      std::size_t i = 0;
      while (i <= para.size()) {
        std::size_t sp = para.find(' ', i);
        if (sp == std::string::npos) sp = para.size();
        const std::string word = para.substr(i, sp - i);
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (line.empty() || width(candidate) <= maxWidth) {
          line = candidate;
        } else {
          lines.push_back(line);
          line = word;
        }
        i = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void Renderer::drawText(const std::string& text, Color color, float size, const std::string& align, float x, float y,
                        float w, float h, bool wrap) {
  const double px = size * box_.scale;
  if (px < 1 || color.a <= 0.002f) return;
  cairo_set_font_size(cr_, px);
  cairo_font_extents_t fe;
  cairo_font_extents(cr_, &fe);
  const std::vector<std::string> lines = wrapLines(text, w, wrap);
  const double lineH = fe.ascent + fe.descent;
  const double blockH = lineH * static_cast<double>(lines.size());
  // Vertically centred in the rect (or on the point for world texts).
  double baseline = y + (h - blockH) / 2 + fe.ascent;
  cairo_set_source_rgba(cr_, color.r, color.g, color.b, color.a);
  for (const std::string& line : lines) {
    cairo_text_extents_t e;
    cairo_text_extents(cr_, line.c_str(), &e);
    double lx = x;
    if (!wrap) lx = x - (align == "left" ? 0 : align == "right" ? e.x_advance : e.x_advance / 2);
    else if (align == "left") lx = x;
    else if (align == "right") lx = x + w - e.x_advance;
    else lx = x + (w - e.x_advance) / 2;
    cairo_move_to(cr_, lx, baseline);
    cairo_show_text(cr_, line.c_str());
    baseline += lineH;
  }
}

}  // namespace gf::desktop
