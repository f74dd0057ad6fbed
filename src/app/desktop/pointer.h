/*
 * Turns SDL mouse and finger events into down, move and up calls on one input pointer, in canvas
 * coordinates. A press belongs to the mouse or to one finger until it ends, and events from the
 * other source are ignored meanwhile.
 */
#pragma once
#include <SDL.h>

#include "app/view.h"
#include "platform/input.h"

namespace gf::desktop {

// Mouse and touch drive the one pointer; one finger at a time.
class Pointer {
 public:
  void handle(const SDL_Event& e, const WindowView& v, Input& in) {
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        // SDL also reports touches as mouse events; the finger events carry them.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || touching_) return;
        down(v.fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), in);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || touching_) return;
        move(v.fromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)), in);
        break;
      case SDL_MOUSEBUTTONUP:
        // After cancel() has ended a press, the real release that follows finds held_ false and is
        // dropped.
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !held_ || touching_) return;
        up(v.fromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)), in);
        break;
      case SDL_FINGERDOWN:
        // Drops a second finger, or a finger during a mouse press; its later motion and release
        // then fail the touching_ or finger_ test.
        if (held_) return;
        touching_ = true;
        finger_ = e.tfinger.fingerId;
        down(v.fromTouch(e.tfinger.x, e.tfinger.y), in);
        break;
      case SDL_FINGERMOTION:
        if (touching_ && finger_ == e.tfinger.fingerId) move(v.fromTouch(e.tfinger.x, e.tfinger.y), in);
        break;
      case SDL_FINGERUP:
        if (touching_ && finger_ == e.tfinger.fingerId) up(v.fromTouch(e.tfinger.x, e.tfinger.y), in);
        break;
      default: break;
    }
  }
  // A press must not stay held when the window loses the pointer.
  void cancel(Input& in) {
    // No event gives a place here, so the release happens where the pointer was last seen.
    if (held_) up(last_, in);
  }

 private:
  void down(CanvasPoint p, Input& in) {
    held_ = true;
    last_ = p;
    in.pointerDown(p.x, p.y);
  }
  void move(CanvasPoint p, Input& in) {
    last_ = p;
    in.pointerMove(p.x, p.y);
  }
  void up(CanvasPoint p, Input& in) {
    // Both flags go together, so that mouse or finger can start the next press.
    held_ = false;
    touching_ = false;
    last_ = p;
    in.pointerUp(p.x, p.y);
  }
  bool held_ = false, touching_ = false;
  SDL_FingerID finger_ = 0;
  CanvasPoint last_;
};

}  // namespace gf::desktop
