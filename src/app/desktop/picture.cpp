/*
 * Keeps one cairo surface with what the window should show and redraws just the part that changed.
 * An update compares the draw list and notices with the last ones, has the renderer warm the art
 * they need, then draws list and notices under one clip.
 */
#include "app/desktop/picture.h"

#include <algorithm>
#include <cmath>

#include "app/view.h"
#include "platform/world.h"

namespace gf::desktop {

Picture::~Picture() {
  if (surface_) cairo_surface_destroy(surface_);
}

PixelRect Picture::update(Renderer& r, World& world, const std::vector<std::string>& notices, int w, int h,
                          double warmSeconds) {
  if (!surface_ || cairo_image_surface_get_width(surface_) != w || cairo_image_surface_get_height(surface_) != h) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // A new surface holds no picture yet, so the next comparison must not find it up to date.
    memo_.forget();
  }
  notices_.clear();
  for (const std::string& n : notices) (notices_ += n) += '\n';
  const DrawList& list = world.drawList();
  const PictureMemo::Change c = memo_.update(list, notices_);
  if (!c.any) return {};
  ready_ = r.warm(list, w, h, warmSeconds);
  if (!ready_) {
    memo_.forget();  // drawn whole once the art is there
    return {};
  }
  PixelRect px{0, 0, w, h};
  if (!c.all) {
    // Whole pixels, so that those inside come out as a whole drawing has them.
    const Letterbox box = Letterbox::fit(w, h);
    // Floor and ceil widen the area outwards: edges at 10.3 and 20.2 give x0 = 10 and x1 = 21,
    // eleven pixels wide.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.toPixelX(c.area.x))));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.toPixelY(c.area.y))));
    const int x1 = std::min(w, static_cast<int>(std::ceil(box.toPixelX(c.area.x + c.area.w))));
    const int y1 = std::min(h, static_cast<int>(std::ceil(box.toPixelY(c.area.y + c.area.h))));
    if (x1 <= x0 || y1 <= y0) return {};
    px = {x0, y0, x1 - x0, y1 - y0};
  }
  const PixelRect* clip = c.all ? nullptr : &px;
  r.draw(list, surface_, [&](const std::string& line) { world.logOnce(line); }, clip);
  // The strip is translucent, so it needs the pixels just redrawn under the same clip; over old
  // ones it would darken further.
  r.drawNotices(notices, surface_, clip);
  return px;
}

}  // namespace gf::desktop
