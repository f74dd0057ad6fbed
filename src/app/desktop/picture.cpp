#include "app/desktop/picture.h"

#include <algorithm>
#include <cmath>

#include "app/view.h"
#include "platform/world.h"

namespace gf::desktop {

Picture::~Picture() {
  if (surface_) cairo_surface_destroy(surface_);
}

const std::vector<PixelRect>& Picture::update(Renderer& r, World& world, const std::vector<std::string>& notices, int w,
                                              int h, double warmSeconds) {
  drawn_.clear();
  if (!surface_ || cairo_image_surface_get_width(surface_) != w || cairo_image_surface_get_height(surface_) != h) {
    if (surface_) cairo_surface_destroy(surface_);
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    memo_.forget();
  }
  notices_.clear();
  for (const std::string& n : notices) (notices_ += n) += '\n';
  const DrawList& list = world.drawList();
  const PictureMemo::Change& c = memo_.update(list, notices_);
  if (!c.any) return drawn_;
  // A new scene: what its art needs counts from here, and what only the
  // scene before needed goes once its first picture is drawn.
  if (world.sceneName() != scene_ && !sceneChange_) {
    r.images().nextScene();
    sceneChange_ = true;
  }
  ready_ = r.warm(list, w, h, warmSeconds);
  if (!ready_) {
    memo_.forget();  // drawn whole once the art is there
    return drawn_;
  }
  if (c.all) {
    drawn_.push_back({0, 0, w, h});
  } else {
    const Letterbox box = Letterbox::fit(w, h);
    for (const Rect& area : c.areas) {
      // Whole pixels, so that those inside come out as a whole drawing has them.
      const int x0 = std::max(0, static_cast<int>(std::floor(box.toPixelX(area.x))));
      const int y0 = std::max(0, static_cast<int>(std::floor(box.toPixelY(area.y))));
      const int x1 = std::min(w, static_cast<int>(std::ceil(box.toPixelX(area.x + area.w))));
      const int y1 = std::min(h, static_cast<int>(std::ceil(box.toPixelY(area.y + area.h))));
      if (x1 > x0 && y1 > y0) drawn_.push_back({x0, y0, x1 - x0, y1 - y0});
    }
  }
  for (const PixelRect& px : drawn_) {
    const PixelRect* clip = c.all ? nullptr : &px;
    r.draw(list, surface_, [&](const std::string& line) { world.logOnce(line); }, clip);
    r.drawNotices(notices, surface_, clip);
  }
  if (sceneChange_) {
    sceneChange_ = false;
    scene_ = world.sceneName();
    r.images().keepNextScene();
  }
  return drawn_;
}

}  // namespace gf::desktop
