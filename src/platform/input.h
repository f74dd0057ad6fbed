#pragma once
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/value.h"

namespace gf {

// One pointer for mouse and touch, in canvas coordinates (1280 x 720, y down),
// and the keyboard as one more way to press: which key does not matter.
class Input {
 public:
  struct Event {
    enum Kind { Down, Move, Up, Key } kind;
    float x, y;
  };
  void pointerDown(float x, float y) { events_.push_back({Event::Down, x, y}); }
  void pointerMove(float x, float y) { events_.push_back({Event::Move, x, y}); }
  void pointerUp(float x, float y) { events_.push_back({Event::Up, x, y}); }
  void keyDown() { events_.push_back({Event::Key, 0, 0}); }

  bool held() const { return held_; }
  Vec3 screen() const { return {x_, y_, 0}; }
  // Presses since the world began: whoever remembers the count tells a new
  // press from a drag that goes on, even across frames it did not see.
  std::uint64_t presses() const { return presses_; }
  // The pointer went down or a key was struck in this frame's input step.
  bool pressed() const { return anyPress_; }
  // The smallest target a finger can hit, in canvas pixels, as the front end
  // works it out from its window (0: presses hit only what is drawn there).
  void setTouchReach(float canvasPixels) { reach_ = canvasPixels; }
  float touchReach() const { return reach_; }

 private:
  friend class World;
  std::vector<Event> events_;
  bool held_ = false;
  float x_ = 0, y_ = 0;
  ObjRef pressedButton_;
  ObjRef pressedObject_;
  bool pressedThisFrame_ = false;
  std::uint64_t presses_ = 0;
  bool anyPress_ = false;
  float reach_ = 0;
};

// Orthographic camera looking down at the plane z = 0.
struct Camera {
  float centerX = 0, centerY = 0, z = -10;
  float halfHeight = 6;  // world units from the centre to the top edge
  float unitsPerPixel() const { return 2 * halfHeight / 720.0f; }
  // The world size of the whole 1280 x 720 canvas.
  Vec3 viewSize() const { return {1280.0f * unitsPerPixel(), 2 * halfHeight, 0}; }
  // Screen x, y in canvas pixels and a depth in z; depth only moves z.
  Vec3 screenToWorld(Vec3 s) const {
    return {centerX + (s.x - 640.0f) * unitsPerPixel(), centerY - (s.y - 360.0f) * unitsPerPixel(), z + s.z};
  }
  Vec3 worldToScreen(Vec3 w) const {
    return {640.0f + (w.x - centerX) / unitsPerPixel(), 360.0f - (w.y - centerY) / unitsPerPixel(), w.z - z};
  }
};

}  // namespace gf
