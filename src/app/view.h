#pragma once
#include <algorithm>

#include "platform/components.h"

namespace gf {

// Where the 1280 x 720 canvas sits in a picture of any pixel size: scaled to
// fit and centred, with bars on the sides that do not match 16:9.
struct Letterbox {
  float scale = 1;  // picture pixels per canvas pixel
  float left = 0, top = 0;

  static Letterbox fit(int pixelsW, int pixelsH) {
    Letterbox b;
    const float w = static_cast<float>(std::max(pixelsW, 1)), h = static_cast<float>(std::max(pixelsH, 1));
    b.scale = std::min(w / kCanvasWidth, h / kCanvasHeight);
    b.left = (w - kCanvasWidth * b.scale) / 2;
    b.top = (h - kCanvasHeight * b.scale) / 2;
    return b;
  }
  float toPixelX(float canvasX) const { return left + canvasX * scale; }
  float toPixelY(float canvasY) const { return top + canvasY * scale; }
  float toCanvasX(float pixelX) const { return (pixelX - left) / scale; }
  float toCanvasY(float pixelY) const { return (pixelY - top) / scale; }
};

// The smallest target a finger hits reliably, in points (a page's CSS
// pixels, a window's points): whatever the picture's size, a press within
// this of a smaller button's centre still takes it.
inline constexpr float kTouchTargetPoints = 44;

struct CanvasPoint {
  float x = 0, y = 0;
};

// A window (or a page's canvas) as the pointer sees it. Mouse events come in
// points, touch events as fractions of the window, and the picture is drawn in
// pixels (more of them than points on a high-DPI screen).
struct WindowView {
  int pointsW = 1280, pointsH = 720;
  int pixelsW = 1280, pixelsH = 720;

  Letterbox box() const { return Letterbox::fit(pixelsW, pixelsH); }

  // A pointer in the bars is held at the canvas edge, so that a drag that
  // leaves the picture keeps its object in sight.
  CanvasPoint fromPoints(float px, float py) const {
    const Letterbox b = box();
    const float sx = static_cast<float>(pixelsW) / static_cast<float>(std::max(pointsW, 1));
    const float sy = static_cast<float>(pixelsH) / static_cast<float>(std::max(pointsH, 1));
    return {std::clamp(b.toCanvasX(px * sx), 0.0f, kCanvasWidth), std::clamp(b.toCanvasY(py * sy), 0.0f, kCanvasHeight)};
  }
  // kTouchTargetPoints in canvas pixels.
  float touchReach() const {
    const float pixelsPerPoint = static_cast<float>(pixelsW) / static_cast<float>(std::max(pointsW, 1));
    return kTouchTargetPoints * pixelsPerPoint / box().scale;
  }
  CanvasPoint fromTouch(float nx, float ny) const {
    return fromPoints(nx * static_cast<float>(pointsW), ny * static_cast<float>(pointsH));
  }
};

}  // namespace gf
