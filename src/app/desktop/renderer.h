#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/view.h"
#include "platform/drawlist.h"
#include "platform/math.h"

typedef struct _RsvgHandle RsvgHandle;

namespace gf {
class World;
}  // namespace gf

namespace gf::desktop {

// SVG files of assets/ drawn once at each pixel size (and tint) they are shown
// at. The least recently used pictures go when the cache outgrows its budget,
// so that a window resized many times does not keep every old size; and when
// a new scene is shown, what the scene before used and the new one does not
// goes (the files read, too), so that the memory follows the scene on the
// screen rather than every scene visited.
class ImageCache {
 public:
  explicit ImageCache(std::string assetsDir, std::size_t budgetBytes = 128u << 20);
  ~ImageCache();
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  struct Look {
    Color tint;         // multiplies red, green and blue; alpha is applied when drawing
    bool grey = false;  // drained of colour (a button that cannot be pressed)
  };
  // Premultiplied ARGB32 of exactly w x h pixels, or null when the file cannot
  // be read or drawn (`error` then says why). Owned by the cache; valid until
  // the next call.
  cairo_surface_t* get(std::string_view relPath, int w, int h, const Look& look, std::string& error);
  // Whether `get` would answer at once: drawn already, or known not to draw.
  // A picture there counts as used, as by `get`.
  bool has(std::string_view relPath, int w, int h, const Look& look);
  // From now on what is used belongs to the next scene.
  void nextScene() { ++scene_; }
  // Lets go of every picture and file not used since nextScene().
  void keepNextScene();
  std::size_t bytes() const { return bytes_; }
  std::size_t entries() const { return entries_.size(); }
  const std::string& assetsDir() const { return dir_; }

 private:
  struct Entry {
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
    std::list<std::string>::iterator lru;
    std::uint64_t scene = 0;  // the last scene that used it
  };
  struct File {
    RsvgHandle* handle = nullptr;  // null: could not be read
    std::uint64_t scene = 0;
  };
  static std::string keyOf(std::string_view relPath, int w, int h, const Look& look);
  RsvgHandle* handle(const std::string& relPath, std::string& error);
  void evict();

  std::string dir_;
  std::size_t budget_, bytes_ = 0;
  std::uint64_t scene_ = 0;
  std::unordered_map<std::string, File> handles_;
  std::unordered_map<std::string, std::string> failures_;  // files that cannot be read
  std::unordered_set<std::string> undrawable_;               // keys whose drawing failed
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;  // most recent first
};

// A rectangle of whole pixels of a picture.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Draws a draw list, letterboxed into a picture of any size: the world through
// the camera, then the UI canvas on top. The window and the screenshots share
// it, so that both show the same picture.
class Renderer {
 public:
  explicit Renderer(std::string assetsDir);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Hears of art or a font that cannot be drawn, each time it is met: give it
  // a log that says each line once.
  using Say = std::function<void(const std::string&)>;
  // Covers the whole ARGB32 image surface, or only `clip` of it, where the
  // pixels come out as a whole picture would have them.
  void draw(const DrawList& list, cairo_surface_t* target, const Say& say, const PixelRect* clip = nullptr);
  // The world's draw list, its problems in the world's log.
  void draw(World& world, cairo_surface_t* target);
  // A strip across the top of the canvas, over the picture, with the notices
  // (the progress that will not be kept), a line for each of their clauses,
  // a line too long made smaller until it fits.
  void drawNotices(const std::vector<std::string>& notices, cairo_surface_t* target, const PixelRect* clip = nullptr);
  // Draws into the cache the art a w x h picture of `list` needs and lacks,
  // for at most about `seconds`; true once none is missing. A window warms a
  // new scene's art this way over several frames instead of stalling one.
  bool warm(const DrawList& list, int w, int h, double seconds);
  // Draws a w x h picture to a PNG; returns an empty string or what went wrong.
  std::string screenshot(World& world, const std::string& path, int w = 1280, int h = 720);
  ImageCache& images() { return images_; }

 private:
  struct ImageRequest {
    int w, h;  // the pixels the art is drawn at
    ImageCache::Look look;
  };
  ImageRequest requestOf(const DrawItem& it) const;
  // Whether an item can show anything inside x0..x1, y0..y1 (pixels).
  bool shows(const DrawItem& it, double x0, double y0, double x1, double y1) const;
  void drawImage(const DrawItem& it, float cx, float cy, float w, float h, const Say& say);
  void drawShape(const DrawItem& it, float cx, float cy, float w, float h);
  void drawText(const DrawList& list, const DrawItem& it);

  ImageCache images_;
  cairo_font_face_t* font_ = nullptr;  // null when the font file cannot be read
  std::string fontError_;
  cairo_t* cr_ = nullptr;
  Letterbox box_;
  std::string line_;  // a line of text, NUL-terminated for cairo
};

}  // namespace gf::desktop
