// The desktop game: one window, the pointer from mouse or touch, sound, and
// the same drawing code that the headless screenshots use.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/audio.h"
#include "app/desktop/desktop.h"
#include "app/desktop/picture.h"
#include "app/desktop/pointer.h"
#include "app/desktop/renderer.h"
#include "app/desktop/x_errors.h"
#include "app/frontend.h"
#include "app/game.h"
#include "app/view.h"
#include "platform/scene.h"

namespace gf {

namespace {

constexpr double kNoticeSeconds = 12;
// A new scene's art is drawn a part of a frame at a time, with the last
// picture on the screen, instead of in one frame that stalls the window.
constexpr double kWarmSeconds = 0.008;

const std::vector<std::string> kNoNotices;

// The window's icon, drawn from the game's own art. SDL wants straight alpha,
// cairo gives premultiplied. A window without its icon still plays: the log
// says why.
void setWindowIcon(SDL_Window* window, desktop::ImageCache& images, Log& log) {
  constexpr int kSize = 64;
  std::string error;
  cairo_surface_t* s = images.get("art/ui/window_icon.svg", kSize, kSize, {}, error);
  if (!s) {
    log.write("window icon: " + error);
    return;
  }
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  std::vector<Uint32> pixels(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Uint32 p;
      std::memcpy(&p, data + y * stride + x * 4, 4);
      const Uint32 a = p >> 24;
      const auto straight = [&](int shift) { return a ? std::min<Uint32>(255, ((p >> shift) & 0xff) * 255 / a) : 0; };
      pixels[y * kSize + x] = (a << 24) | (straight(16) << 16) | (straight(8) << 8) | straight(0);
    }
  SDL_Surface* icon =
      SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) {
    log.write(std::string("window icon: ") + SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

int play(const CommandLine& cl) {
  const Uint64 t0 = SDL_GetPerformanceCounter();
  // In its window the game draws differently on each run; the log keeps the
  // seed that repeats one.
  GameOptions options = cl.run.game;
  if (!options.seed) options.seed = entropySeed();
  std::unique_ptr<Game> game;
  try {
    game = std::make_unique<Game>(options, progressFileIn(cl.run.saveDir));
  } catch (const std::exception& e) {
    // A scene, a template or the scenes tree that cannot be read: told, never an abort.
    std::cerr << "goblin-floor: " << e.what() << "\n";
    return 2;
  }
  for (const std::string& n : game->freshNotices()) std::cerr << "goblin-floor: " << n << "\n";
  int status = 0;
  {
    desktop::DesktopWindow window(*game, t0);
    if (const std::string error = window.open(cl.fullscreen.value_or(false)); !error.empty()) {
      std::cerr << "goblin-floor: " << error << "\n";
      return 1;
    }
    while (window.frame()) {
    }
    status = window.status();
    // What tools/window-bench divides the CPU time by.
    const double seconds = static_cast<double>(SDL_GetPerformanceCounter() - t0) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    game->log.write("window: " + std::to_string(window.frames()) + " frames, " + std::to_string(window.pictures()) +
                    " pictures drawn in " + std::to_string(seconds) + " s");
  }
  // The last save, after the window goes: a failure is still told.
  game->store.save();
  for (const std::string& n : game->freshNotices()) std::cerr << "goblin-floor: " << n << "\n";
  if (const auto& x = desktop::firstXError()) {
    if (!x->windowGone) {
      std::cerr << "goblin-floor: the display failed (" << x->text << "); the game ends\n";
      return 1;
    }
    std::cerr << "goblin-floor: the window was destroyed from outside (" << x->text << "); the game ends\n";
  }
  return status;
}

}  // namespace

namespace desktop {

// The window's picture: drawn in software by cairo, the very picture a
// screenshot gets, and sent to the window only where it changed: through the
// renderer's texture, or without a renderer straight into the window's own
// surface, where only the changed rectangles go to the display.
class Screen {
 public:
  Screen(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  ~Screen() {
    if (texture_) SDL_DestroyTexture(texture_);
  }

  WindowView view() const {
    WindowView v;
    SDL_GetWindowSize(window_, &v.pointsW, &v.pointsH);
    if (!renderer_) {
      const SDL_Surface* ws = SDL_GetWindowSurface(window_);
      v.pixelsW = ws ? ws->w : 0;
      v.pixelsH = ws ? ws->h : 0;
    } else if (SDL_GetRendererOutputSize(renderer_, &v.pixelsW, &v.pixelsH) != 0) {
      v.pixelsW = v.pointsW;
      v.pixelsH = v.pointsH;
    }
    return v;
  }
  // The window lost what it showed (exposed), or the renderer its textures
  // too: the next frame shows the whole picture again.
  void lost(bool textures) {
    lost_ = true;
    if (textures && texture_) {
      SDL_DestroyTexture(texture_);
      texture_ = nullptr;
    }
  }

  struct Shown {
    bool drawn = false;      // a new picture
    bool presented = false;  // sent to the window
    bool ready = true;       // false: the new picture waits for its art
  };
  Shown show(Renderer& r, World& world, const std::vector<std::string>& notices) {
    const WindowView v = view();
    if (v.pixelsW <= 0 || v.pixelsH <= 0) return {};
    if (v.pixelsW != w_ || v.pixelsH != h_ || (renderer_ && !texture_)) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = nullptr;
      // Cairo's ARGB32 is SDL's ARGB8888: one native-endian word per pixel.
      if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, v.pixelsW,
                                     v.pixelsH);
        if (!texture_) return {};
      }
      w_ = v.pixelsW;
      h_ = v.pixelsH;
      lost_ = true;
    }
    const std::vector<PixelRect>& changed = picture_.update(r, world, notices, w_, h_, kWarmSeconds);
    const Shown none{false, false, picture_.ready()};
    const bool drawn = !changed.empty();
    rects_.clear();
    if (lost_) rects_.push_back({0, 0, w_, h_});
    else
      for (const PixelRect& c : changed) rects_.push_back({c.x, c.y, c.w, c.h});
    if (rects_.empty()) return none;
    cairo_surface_t* s = picture_.surface();
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* pixels = cairo_image_surface_get_data(s);
    if (renderer_) {
      for (const SDL_Rect& rect : rects_)
        if (SDL_UpdateTexture(texture_, &rect, pixels + rect.y * stride + rect.x * 4, stride) != 0) return none;
      SDL_RenderClear(renderer_);
      SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
      SDL_RenderPresent(renderer_);
    } else {
      SDL_Surface* ws = SDL_GetWindowSurface(window_);
      SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w_, h_, 32, stride, SDL_PIXELFORMAT_ARGB8888);
      if (!ws || !whole) {
        if (whole) SDL_FreeSurface(whole);
        return none;
      }
      SDL_SetSurfaceBlendMode(whole, SDL_BLENDMODE_NONE);
      bool ok = true;
      for (SDL_Rect rect : rects_) {
        SDL_Rect to = rect;
        ok = ok && SDL_BlitSurface(whole, &rect, ws, &to) == 0;
      }
      ok = ok && SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size())) == 0;
      SDL_FreeSurface(whole);
      if (!ok) return none;
    }
    lost_ = false;
    return {drawn, true, none.ready};
  }

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
  bool lost_ = true;
  Picture picture_;
  std::vector<SDL_Rect> rects_;  // sent to the window this frame
};

DesktopWindow::DesktopWindow(Game& game, std::uint64_t startTicks)
    : game_(game), t0_(startTicks), freq_(static_cast<double>(SDL_GetPerformanceFrequency())) {}

DesktopWindow::~DesktopWindow() {
  screen_.reset();
  audio_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  settleXErrors();
  SDL_Quit();
}

std::string DesktopWindow::open(bool fullscreen) {
  Log& log = game_.log;
  fullscreen_ = fullscreen;
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return std::string("cannot open a window: ") + SDL_GetError() + "\n(with no display, run it with --headless)";
  // SDL falls back to an invisible window when there is no display; unless
  // that was asked for (SDL_VIDEODRIVER), a game nobody can see is a mistake.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked))
    return "no display to open a window on (with no display, run it with --headless)";
  window_ = SDL_CreateWindow("Goblin Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                 (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, 320, 180);
  noteXErrors(window_, [this] { game_.store.save(); });
  // The picture is drawn in software whatever shows it: the window's own
  // surface takes just the pixels that changed, with no GPU driver to load
  // (a GL renderer in software would copy the whole picture twice more every
  // frame). Where the system has no such surface, a renderer shows it.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_GetWindowSurface(window_)) {
    log.write(std::string("window: ") + SDL_GetCurrentVideoDriver() + " video, drawn to the window surface");
  } else {
    sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_) return std::string("cannot draw in the window: ") + SDL_GetError();
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(sdl_, &info);
    vsync_ = info.flags & SDL_RENDERER_PRESENTVSYNC;
    log.write(std::string("window: ") + SDL_GetCurrentVideoDriver() + " video, " + info.name + " renderer" +
              (vsync_ ? ", vsync" : ""));
    SDL_SetRenderDrawColor(sdl_, 0, 0, 0, 255);
  }

  audio_ = std::make_unique<Audio>(game_.world->config().assetsDir, log);
  renderer_ = std::make_unique<Renderer>(game_.world->config().assetsDir);
  setWindowIcon(window_, renderer_->images(), log);
  screen_ = std::make_unique<Screen>(window_, sdl_);
  pointer_ = std::make_unique<Pointer>();
  last_ = deadline_ = SDL_GetPerformanceCounter();
  return {};
}

bool DesktopWindow::frame() {
  World& world = *game_.world;
  const WindowView view = screen_->view();
  world.input().setTouchReach(view.touchReach());
  world.setScreen(static_cast<float>(view.pointsW), static_cast<float>(view.pointsH));
  SDL_Event e;
  bool running = true;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) running = false;
    else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
      fullscreen_ = !fullscreen_;
      SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
      world.input().keyDown();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      pointer_->cancel(world.input());
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) {
      screen_->lost(false);
    } else if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) {
      screen_->lost(e.type == SDL_RENDER_DEVICE_RESET);
    } else {
      pointer_->handle(e, view, world.input());
    }
  }
  if (!running || firstXError()) return false;
  const Uint64 now = SDL_GetPerformanceCounter();
  const float dt = static_cast<float>(std::min(kMaxFrameTime, static_cast<double>(now - last_) / freq_));
  last_ = now;
  // While the picture waits for its art, the game waits with it: the scene
  // starts when the player can see it.
  if (!warming_) {
    try {
      if (!game_.tick(dt)) return false;
    } catch (const std::exception& err) {
      std::cerr << "goblin-floor: " << err.what() << "\n";
      status_ = 2;
      return false;
    }
    audio_->sync(*game_.world);
  }
  // The notices stay over the picture for the first seconds of play, and
  // again for as long when a new one comes (a save that failed).
  if (game_.store.noticeCount() != noticeCount_) {
    noticeCount_ = game_.store.noticeCount();
    noticesFrom_ = now;
    for (const std::string& n : game_.freshNotices()) std::cerr << "goblin-floor: " << n << "\n";
  }
  const bool noticed = static_cast<double>(now - noticesFrom_) / freq_ < kNoticeSeconds;
  const Screen::Shown shown = screen_->show(*renderer_, *game_.world, noticed ? game_.notices() : kNoNotices);
  ++frames_;
  if (shown.drawn) ++pictures_;
  warming_ = !shown.ready;
  if (warming_) {
    // On with the art at once; the game's clock does not run meanwhile.
    last_ = SDL_GetPerformanceCounter();
    return true;
  }
  if (firstMs_ < 0 && shown.presented) {
    firstMs_ = static_cast<double>(SDL_GetPerformanceCounter() - t0_) * 1000.0 / freq_;
    game_.log.write("first frame drawn " + std::to_string(std::lround(firstMs_)) + " ms after start");
    // Looking for a sound device can take a while: the picture comes first.
    audio_->open();
  }
  // A present with vsync waits for the display; any other frame (nothing new
  // to show, no vsync, a hidden window, a driver that does not wait) waits
  // here for a deadline at the display's rate, so that a still screen costs
  // little and whole milliseconds of sleep keep the rate on average. A frame
  // that falls behind does not make the next ones hurry.
  const Uint64 period = static_cast<Uint64>(framePeriod() * freq_), end = SDL_GetPerformanceCounter();
  const bool hidden = SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
  const bool waited = vsync_ && shown.presented && !hidden && end - now > period / 2;
  deadline_ = waited || deadline_ + 2 * period < end ? end : deadline_ + period;
  if (deadline_ > end) SDL_Delay(static_cast<Uint32>(static_cast<double>(deadline_ - end) * 1000 / freq_));
  return true;
}

double DesktopWindow::framePeriod() const {
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0) return 1.0 / mode.refresh_rate;
  return 1.0 / 60;
}

}  // namespace desktop

int runDesktop(const CommandLine& cl) {
  // A picture without a window: the same drawing, with no display needed.
  if (cl.run.screenshot) return runHeadless(cl.run, std::cout, std::cerr, screenshotter());
  return play(cl);
}

ScreenshotFn screenshotter() {
  auto renderer = std::make_shared<std::unique_ptr<desktop::Renderer>>();
  return [renderer](World& world, const std::string& path, int w, int h) -> std::string {
    auto& r = *renderer;
    if (!r || r->images().assetsDir() != world.config().assetsDir)
      r = std::make_unique<desktop::Renderer>(world.config().assetsDir);
    return r->screenshot(world, path, w, h);
  };
}

}  // namespace gf
