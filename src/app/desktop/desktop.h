#pragma once
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace gf {
struct Game;
}  // namespace gf

namespace gf::desktop {

class Renderer;
class Screen;
class Pointer;
class Audio;

// The game in its window, run frame by frame: the program loops on it, and
// the window benchmark drives it with pointer input of its own between frames.
class DesktopWindow {
 public:
  // `startTicks` is SDL's performance counter when the program started.
  DesktopWindow(Game& game, std::uint64_t startTicks);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window; an empty string, or what stopped it.
  std::string open(bool fullscreen);
  // One frame: events, the game's tick, the picture, the wait for the next
  // frame. False once the game ends: `status()` then says how.
  bool frame();
  int status() const { return status_; }

  long frames() const { return frames_; }
  long pictures() const { return pictures_; }  // frames that drew a new picture
  // Milliseconds from the start to the first picture, or -1 before it.
  double firstPictureMs() const { return firstMs_; }

 private:
  // One frame of the display the window is on (60 a second when it does not say).
  double framePeriod() const;

  Game& game_;
  std::uint64_t t0_, last_ = 0, deadline_ = 0;
  double freq_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  bool vsync_ = false, fullscreen_ = false, warming_ = false;
  std::unique_ptr<Audio> audio_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Screen> screen_;
  std::unique_ptr<Pointer> pointer_;
  long frames_ = 0, pictures_ = 0;
  double firstMs_ = -1;
  int status_ = 0;
  // When the notices were last new: they stay over the picture a while after.
  std::uint64_t noticesFrom_ = 0, noticeCount_ = 0;
};

}  // namespace gf::desktop
