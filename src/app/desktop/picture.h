#pragma once
#include <cairo.h>

#include <limits>
#include <string>
#include <vector>

#include "app/desktop/renderer.h"
#include "platform/picture_memo.h"

namespace gf {
class World;
}  // namespace gf

namespace gf::desktop {

// The picture a window shows, kept from frame to frame and drawn again only
// where the world's draw list (or the notices over it) changed: a still
// screen costs a comparison of two lists. What it holds is always the picture
// a whole drawing of the current list would make.
class Picture {
 public:
  Picture() = default;
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  // Brings the picture up to date at w x h pixels; returns the rectangles
  // drawn again, apart from each other (none when the picture is the one
  // already shown), good until the next update. A change whose
  // new art takes more than `warmSeconds` to draw is left for later calls,
  // which draw the rest of the art: `ready()` is false until the picture is
  // drawn, and the picture stays the last one meanwhile.
  const std::vector<PixelRect>& update(Renderer& r, World& world, const std::vector<std::string>& notices, int w,
                                       int h, double warmSeconds = std::numeric_limits<double>::infinity());
  bool ready() const { return ready_; }
  // ARGB32, w x h; null before the first update.
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_ = nullptr;
  PictureMemo memo_;
  std::string notices_;
  std::vector<PixelRect> drawn_;
  std::string scene_;        // of the picture shown
  bool sceneChange_ = false;  // a new scene's art is being drawn
  bool ready_ = true;
};

}  // namespace gf::desktop
