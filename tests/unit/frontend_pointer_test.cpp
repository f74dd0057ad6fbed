// SDL's mouse and touch events as the game's one pointer.
#include <gtest/gtest.h>

#include "app/desktop/pointer.h"
#include "app/view.h"
#include "engine_fixture.h"

namespace {

using gf::WindowView;

// SDL keeps motion and button data in different members of the event union, so the type decides
// which one is filled. Types other than SDL_MOUSEMOTION are filled as button events. By default it
// is the left button of device 0, not SDL's touch mouse.
SDL_Event mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
  }
  return e;
}

// Touch positions are fractions of the window, not pixels, so the tests divide a canvas point by
// 1280 and 720.
SDL_Event finger(Uint32 type, SDL_FingerID id, float nx, float ny) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = nx;
  e.tfinger.y = ny;
  return e;
}

class FrontendPointer : public ::testing::Test {
 protected:
  gftest::TestWorld tw{"frontend_scene"};
  gf::desktop::Pointer pointer;
  // A window twice the canvas's size: canvas = window point / 2.
  WindowView view{2560, 1440, 2560, 1440};
  void SetUp() override { tw.frames(); }
  // The world runs on after the event, so the checks that follow see what the buttons made of it.
  void send(const SDL_Event& e) {
    pointer.handle(e, view, tw.w().input());
    tw.frames();
  }
  bool pressed(const char* name) { return tw.comp<gf::Button>(name).pressed; }
};

TEST_F(FrontendPointer, OneFingerAtATimeAndNoMouseEchoOfTouches) {
  // Go's centre is canvas (825, 597.5), Off's (1105, 597.5).
  send(finger(SDL_FINGERDOWN, 7, 825.0f / 1280, 597.5f / 720));
  EXPECT_TRUE(pressed("Go"));
  EXPECT_NEAR(tw.w().input().screen().x, 825, 0.01);
  // SDL's mouse copy of the touch, and a second finger, change nothing.
  send(mouse(SDL_MOUSEBUTTONUP, 2210, 1195, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  // Finger 8 lands on Off, so if it were taken for the pointer, Off would show as pressed or Go
  // would be let go.
  send(finger(SDL_FINGERDOWN, 8, 1105.0f / 1280, 597.5f / 720));
  send(finger(SDL_FINGERUP, 8, 1105.0f / 1280, 597.5f / 720));
  EXPECT_TRUE(pressed("Go"));
  EXPECT_FALSE(pressed("Off"));
  EXPECT_TRUE(tw.w().input().held());
  // Half of the 2560 wide window is 1280, which is 640 on the canvas.
  send(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  EXPECT_NEAR(tw.w().input().screen().x, 640, 0.01);
  send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  EXPECT_FALSE(tw.w().input().held());
  EXPECT_FALSE(pressed("Go"));
}

TEST_F(FrontendPointer, LeftButtonOnlyAndReleasedWhenTheWindowLosesFocus) {
  // Window (1650, 1195) halves to Go's centre, (825, 597.5), so only the button can be the reason
  // that nothing is held.
  send(mouse(SDL_MOUSEBUTTONDOWN, 1650, 1195, SDL_BUTTON_RIGHT));
  EXPECT_FALSE(tw.w().input().held());
  send(mouse(SDL_MOUSEBUTTONDOWN, 1650, 1195));
  EXPECT_TRUE(pressed("Go"));
  send(mouse(SDL_MOUSEMOTION, 100, 200));
  EXPECT_NEAR(tw.w().input().screen().x, 50, 0.01);
  EXPECT_NEAR(tw.w().input().screen().y, 100, 0.01);
  // The left button is still down here and no button-up has been sent, so the release has to come
  // from cancel alone.
  pointer.cancel(tw.w().input());
  tw.frames();
  EXPECT_FALSE(tw.w().input().held());
  EXPECT_FALSE(pressed("Go"));
  // Nothing is left held to release a second time.
  pointer.cancel(tw.w().input());
  send(mouse(SDL_MOUSEBUTTONUP, 1650, 1195));
  EXPECT_FALSE(tw.w().input().held());
}

}  // namespace
