#pragma once
#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/view.h"
#include "platform/math.h"

typedef struct _RsvgHandle RsvgHandle;

namespace gf {
class World;
class GameObject;
}  // namespace gf

namespace gf::desktop {

// SVG files of assets/ drawn once at each pixel size (and tint) they are shown
// at. The least recently used pictures go when the cache outgrows its budget,
// so that a window resized many times does not keep every old size.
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
  cairo_surface_t* get(const std::string& relPath, int w, int h, const Look& look, std::string& error);
  bool exists(const std::string& relPath);
  std::size_t bytes() const { return bytes_; }
  std::size_t entries() const { return entries_.size(); }
  const std::string& assetsDir() const { return dir_; }

 private:
  struct Entry {
    cairo_surface_t* surface = nullptr;
    std::size_t bytes = 0;
    std::list<std::string>::iterator lru;
  };
  RsvgHandle* handle(const std::string& relPath, std::string& error);
  void evict();

  std::string dir_;
  std::size_t budget_, bytes_ = 0;
  std::unordered_map<std::string, RsvgHandle*> handles_;  // null: could not be read
  std::unordered_map<std::string, std::string> failures_;
  std::unordered_map<std::string, bool> exists_;
  std::unordered_map<std::string, Entry> entries_;
  std::list<std::string> lru_;  // most recent first
};

// Draws a world as the player sees it: the world through the camera, then the
// UI canvas on top, letterboxed into a picture of any size. The window and the
// screenshots share it, so that both show the same picture.
class Renderer {
 public:
  explicit Renderer(std::string assetsDir);
  ~Renderer();

  // Covers the whole ARGB32 image surface.
  void draw(World& world, cairo_surface_t* target);
  // Draws a 1280 x 720 picture to a PNG; returns an empty string or what went wrong.
  std::string screenshot(World& world, const std::string& path, int w = 1280, int h = 720);
  ImageCache& images() { return images_; }

 private:
  struct Inherited {
    float dy = 0;       // canvas pixels the subtree is moved down (a pressed button)
    bool grey = false;  // inside a button that cannot be pressed
  };
  void drawWorld(World& world);
  void drawUi(World& world, GameObject& obj, Inherited inh);
  void drawImage(World& world, const std::string& path, float cx, float cy, float w, float h, float baseW,
                 float baseH, bool flipX, bool flipY, Color color, bool grey, float rotation);
  void drawText(const std::string& text, Color color, float size, const std::string& align, float x, float y, float w,
                float h, bool wrap);
  std::vector<std::string> wrapLines(const std::string& text, float maxWidth, bool wrap);

  ImageCache images_;
  cairo_t* cr_ = nullptr;
  Letterbox box_;
  struct Item {
    std::int32_t order;
    std::size_t index;
    GameObject* obj;
  };
  std::vector<Item> items_;  // reused from frame to frame
};

}  // namespace gf::desktop
