// The desktop game: one window, the pointer from mouse or touch, sound, and
// the same drawing code that the headless screenshots use.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/audio.h"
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
const std::vector<std::string> kNoNotices;

// The picture the window shows: drawn in software by cairo straight into a
// streaming texture, so that it is the very picture a screenshot gets.
class Screen {
 public:
  Screen(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  ~Screen() {
    if (texture_) SDL_DestroyTexture(texture_);
  }

  WindowView view() const {
    WindowView v;
    SDL_GetWindowSize(window_, &v.pointsW, &v.pointsH);
    if (SDL_GetRendererOutputSize(renderer_, &v.pixelsW, &v.pixelsH) != 0) {
      v.pixelsW = v.pointsW;
      v.pixelsH = v.pointsH;
    }
    return v;
  }

  bool present(desktop::Renderer& r, World& world, const std::vector<std::string>& notices) {
    const WindowView v = view();
    if (v.pixelsW <= 0 || v.pixelsH <= 0) return false;
    if (!texture_ || v.pixelsW != w_ || v.pixelsH != h_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, v.pixelsW,
                                   v.pixelsH);
      if (!texture_) return false;
      w_ = v.pixelsW;
      h_ = v.pixelsH;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return false;
    // Cairo's ARGB32 is SDL's ARGB8888: one native-endian word per pixel.
    cairo_surface_t* s = cairo_image_surface_create_for_data(static_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                             w_, h_, pitch);
    r.draw(world, s);
    r.drawNotices(notices, s);
    cairo_surface_destroy(s);
    SDL_UnlockTexture(texture_);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    return true;
  }

 private:
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int w_ = 0, h_ = 0;
};

struct SdlVideo {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;
  ~SdlVideo() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    desktop::settleXErrors();
    SDL_Quit();
  }
};

int play(const CommandLine& cl) {
  const Uint64 t0 = SDL_GetPerformanceCounter();
  // In its window the game draws differently on each run; the log keeps the
  // seed that repeats one.
  GameOptions options = cl.run.game;
  if (!options.seed) options.seed = entropySeed();
  std::unique_ptr<Game> game;
  try {
    game = std::make_unique<Game>(options, progressFileIn(cl.run.saveDir));
  } catch (const SceneError& e) {
    std::cerr << "goblin-floor: " << e.what() << "\n";
    return 2;
  }
  Log& log = game->log;
  for (const std::string& n : game->notices()) std::cerr << "goblin-floor: " << n << "\n";

  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SdlVideo video;
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::cerr << "goblin-floor: cannot open a window: " << SDL_GetError()
              << "\n(with no display, run it with --headless)\n";
    return 1;
  }
  // SDL falls back to an invisible window when there is no display; unless
  // that was asked for (SDL_VIDEODRIVER), a game nobody can see is a mistake.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    std::cerr << "goblin-floor: no display to open a window on (with no display, run it with --headless)\n";
    return 1;
  }
  bool fullscreen = cl.fullscreen.value_or(false);
  video.window = SDL_CreateWindow("Goblin Floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                                      (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0));
  if (!video.window) {
    std::cerr << "goblin-floor: cannot open a window: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_SetWindowMinimumSize(video.window, 320, 180);
  desktop::noteXErrors(video.window, [&game] { game->store.save(); });
  video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!video.renderer) video.renderer = SDL_CreateRenderer(video.window, -1, SDL_RENDERER_SOFTWARE);
  if (!video.renderer) {
    std::cerr << "goblin-floor: cannot draw in the window: " << SDL_GetError() << "\n";
    return 1;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(video.renderer, &info);
  video.vsync = info.flags & SDL_RENDERER_PRESENTVSYNC;
  log.write(std::string("window: ") + SDL_GetCurrentVideoDriver() + " video, " + info.name + " renderer" +
            (video.vsync ? ", vsync" : ""));
  SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);

  desktop::Audio audio(game->world->config().assetsDir, log);
  desktop::Renderer renderer(game->world->config().assetsDir);
  Screen screen(video.window, video.renderer);
  desktop::Pointer pointer;

  bool first = true, running = true;
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  while (running) {
    World& world = *game->world;
    const WindowView view = screen.view();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
        fullscreen = !fullscreen;
        SDL_SetWindowFullscreen(video.window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      } else if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        world.input().keyDown();
      } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        pointer.cancel(world.input());
      } else {
        pointer.handle(e, view, world.input());
      }
    }
    if (!running || desktop::firstXError()) break;
    const Uint64 now = SDL_GetPerformanceCounter();
    const float dt = static_cast<float>(std::min(kMaxFrameTime, static_cast<double>(now - last) / freq));
    last = now;
    try {
      if (!game->tick(dt)) break;
    } catch (const SceneError& err) {
      std::cerr << "goblin-floor: " << err.what() << "\n";
      return 2;
    }
    audio.sync(*game->world);
    // The notices stay over the picture for the first seconds of play.
    const bool noticed = static_cast<double>(now - t0) / freq < kNoticeSeconds;
    const bool drawn = screen.present(renderer, *game->world, noticed ? game->notices() : kNoNotices);
    if (first && drawn) {
      first = false;
      const double ms = static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 / freq;
      log.write("first frame drawn " + std::to_string(std::lround(ms)) + " ms after start");
      // Looking for a sound device can take a while: the picture comes first.
      audio.open();
    }
    // Without vsync (or while hidden) nothing paces the loop: hold it near 60 frames a second.
    const bool hidden = SDL_GetWindowFlags(video.window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED);
    if (!video.vsync || hidden || !drawn) {
      const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
      if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
    }
  }
  // The Game's destructor commits the progress store, after the window goes.
  const auto& x = desktop::firstXError();
  if (!x) return 0;
  if (x->windowGone) {
    std::cerr << "goblin-floor: the window was destroyed from outside (" << x->text << "); the game ends\n";
    return 0;
  }
  std::cerr << "goblin-floor: the display failed (" << x->text << "); the game ends\n";
  return 1;
}

}  // namespace

int runDesktop(const CommandLine& cl) {
  // A picture without a window: the same drawing, with no display needed.
  if (cl.run.screenshot) return runHeadless(cl.run, std::cout, std::cerr, screenshotter());
  return play(cl);
}

ScreenshotFn screenshotter() {
  auto renderer = std::make_shared<std::unique_ptr<desktop::Renderer>>();
  return [renderer](World& world, const std::string& path) -> std::string {
    auto& r = *renderer;
    if (!r || r->images().assetsDir() != world.config().assetsDir)
      r = std::make_unique<desktop::Renderer>(world.config().assetsDir);
    return r->screenshot(world, path);
  };
}

}  // namespace gf
