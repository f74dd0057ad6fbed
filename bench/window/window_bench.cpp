// The game in a real window, frame after frame: CPU per frame and share of a
// core on a still main menu, on a level waiting for its tables, and while a
// goblin walks his route; the first picture after start; the peak memory.
// It needs a display (tools/window-bench gives it one under Xvfb) and plays
// the first tavern level with pointer input of its own, as a player would.
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/desktop/desktop.h"
#include "app/game.h"
#include "platform/store.h"
#include "platform/world.h"

namespace {

using gf::Game;
using gf::World;
using gf::desktop::DesktopWindow;

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double peakRssMiB() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

double wallSeconds() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// One frame's input, given before the frame runs; true once the step is done.
using Step = std::function<bool(World&)>;

gf::Vec3 at(World& w, const std::string& name) {
  gf::GameObject* o = w.findAny(name);
  if (!o) throw std::runtime_error("no object '" + name + "' in " + w.sceneName());
  return w.screenPositionOf(*o);
}

Step press(std::string name) {
  return [name](World& w) {
    const gf::Vec3 p = at(w, name);
    w.input().pointerDown(p.x, p.y);
    return true;
  };
}

// The pointer moved to the object over `frames` frames, as a hand draws.
Step moveTo(std::string name, int frames) {
  auto from = std::make_shared<gf::Vec3>();
  auto k = std::make_shared<int>(0);
  return [=](World& w) {
    if (*k == 0) *from = w.input().screen();
    const gf::Vec3 to = at(w, name);
    ++*k;
    const float u = static_cast<float>(*k) / static_cast<float>(frames);
    w.input().pointerMove(from->x + (to.x - from->x) * u, from->y + (to.y - from->y) * u);
    return *k >= frames;
  };
}

Step release() {
  return [](World& w) {
    const gf::Vec3 p = w.input().screen();
    w.input().pointerUp(p.x, p.y);
    return true;
  };
}

Step waitFrames(int frames) {
  auto k = std::make_shared<int>(0);
  return [=](World&) { return ++*k >= frames; };
}

void drag(std::vector<Step>& s, const std::string& what, const std::string& to) {
  s.push_back(press(what));
  s.push_back(moveTo(to, 10));
  s.push_back(release());
}

void click(std::vector<Step>& s, const std::string& button) {
  s.push_back(press(button));
  s.push_back(release());
}

// A goblin's route drawn from its anchor through the points, as a hand draws.
void route(std::vector<Step>& s, const std::string& anchor, std::initializer_list<const char*> points) {
  s.push_back(press(anchor));
  for (const char* p : points) s.push_back(moveTo(p, 5));
  s.push_back(release());
}

constexpr const char* kThree[] = {"Hink", "Grold", "Hagob"};

// Runs frames until the steps are done, or for `seconds` when there are none.
bool run(DesktopWindow& window, Game& game, std::vector<Step> steps, double seconds = 0) {
  const double end = wallSeconds() + seconds;
  std::size_t i = 0;
  while (steps.empty() ? wallSeconds() < end : i < steps.size()) {
    if (!steps.empty() && steps[i](*game.world)) ++i;
    if (!window.frame()) return false;
  }
  return true;
}

struct Measured {
  long frames, pictures;
  double cpu, wall;
};

// Frames until the scene's first picture is on the screen.
bool untilShown(DesktopWindow& window, Game& game, const std::string& scene) {
  for (bool shown = false; !shown;) {
    const long drawn = window.pictures();
    if (!window.frame()) return false;
    shown = game.world->sceneName() == scene && window.pictures() > drawn;
  }
  return true;
}

Measured measure(DesktopWindow& window, Game& game, double seconds) {
  const long f0 = window.frames(), p0 = window.pictures();
  const double c0 = cpuSeconds(), w0 = wallSeconds();
  if (!run(window, game, {}, seconds)) throw std::runtime_error("the game ended");
  return {window.frames() - f0, window.pictures() - p0, cpuSeconds() - c0, wallSeconds() - w0};
}

void report(const char* what, const Measured& m) {
  std::printf("| %s | %ld | %.0f | %ld | %.2f ms | %.0f %% |\n", what, m.frames,
              static_cast<double>(m.frames) / m.wall, m.pictures, m.cpu * 1000 / static_cast<double>(m.frames),
              100 * m.cpu / m.wall);
}

double rssMiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  long pages = 0, resident = 0;
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A tour of every scene (the menus, the tutorials, the levels), one after
// another for `seconds` in all, each loaded over frames as the game loads
// them and shown until its share of the time is up: the memory a long
// session in the window comes to.
void tour(DesktopWindow& window, Game& game, double seconds) {
  std::vector<std::string> scenes;
  for (const std::string& name : game.world->scenes().names())
    if (name != "Presentacion" && name != "Ingame") scenes.push_back(name);
  std::sort(scenes.begin(), scenes.end());
  const double each = seconds / static_cast<double>(scenes.size());
  double least = 1e9, most = 0;
  const double w0 = wallSeconds();
  for (const std::string& scene : scenes) {
    game.world->loadSceneAsync(scene);
    if (!untilShown(window, game, scene)) throw std::runtime_error("the game ended on the tour");
    if (!run(window, game, {}, each)) throw std::runtime_error("the game ended on the tour");
    least = std::min(least, rssMiB());
    most = std::max(most, rssMiB());
  }
  std::printf("tour of %zu scenes in %.0f s: RSS after each scene %.1f to %.1f MiB; peak RSS %.1f MiB\n",
              scenes.size(), wallSeconds() - w0, least, most, peakRssMiB());
}

}  // namespace

int main(int argc, char** argv) try {
  const std::uint64_t t0 = SDL_GetPerformanceCounter();
  const double seconds = argc > 1 ? std::atof(argv[1]) : 4;
  const double tourSeconds = argc > 2 ? std::atof(argv[2]) : 0;
  gf::GameOptions options;
  options.scene = "MenuPrincipal";
  options.seed = 1;
  Game game(options, std::make_unique<gf::MemoryStoreBackend>());
  DesktopWindow window(game, t0);
  if (const std::string error = window.open(false); !error.empty()) {
    std::cerr << "window-bench: " << error << "\n";
    return 1;
  }
  while (window.firstPictureMs() < 0)
    if (!window.frame()) return 1;
  const double first = window.firstPictureMs();

  std::printf("| screen | frames | frames a second | pictures drawn | CPU per frame | CPU, share of a core |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  run(window, game, {}, 1);
  report("main menu, still", measure(window, game, seconds));

  // The level loads over frames, as the level selector has it, and its art is
  // drawn before its first picture. The longest frame on the way is what the
  // player could feel.
  game.world->loadSceneAsync("Taberna_LVL1");
  const double w0 = wallSeconds();
  double longestMs = 0;
  int loadFrames = 0;
  for (bool shown = false; !shown; ++loadFrames) {
    const long drawn = window.pictures();
    const double c = cpuSeconds();
    if (!window.frame()) return 1;
    longestMs = std::max(longestMs, (cpuSeconds() - c) * 1000);
    shown = game.world->sceneName() == "Taberna_LVL1" && window.pictures() > drawn;
  }
  const double toLevelMs = (wallSeconds() - w0) * 1000;
  run(window, game, {}, 1);
  report("Taberna_LVL1 placing tables, still", measure(window, game, seconds));

  // The worked walk: three tables placed, the route button, Hink picked and
  // his route drawn past every table to the exit, then Play.
  std::vector<Step> play;
  drag(play, "MesaT1_1", "gp_2_2");
  drag(play, "MesaT1_2", "gp_5_5");
  drag(play, "MesaT2_1", "gp_7_2");
  click(play, "BotonRuta");
  play.push_back(waitFrames(210));
  click(play, "HinkBut");
  play.push_back(press("gP_1"));
  for (const char* p : {"gp_2_0", "gp_2_1", "gp_3_1", "gp_4_1", "gp_5_1", "gp_6_1", "gp_6_2", "gp_6_3", "gp_5_3",
                        "gp_4_3", "gp_4_4", "gp_4_5", "gp_4_6", "gp_5_6", "gp_6_6", "gp_7_6", "gp_8_6", "gp_9_6",
                        "gp_9_5", "gP_PuertaSalida"})
    play.push_back(moveTo(p, 5));
  play.push_back(release());
  play.push_back(waitFrames(30));
  click(play, "BotonPlay");
  if (!run(window, game, play)) return 1;
  const gf::Vec3 from = at(*game.world, "Hink");
  report("Taberna_LVL1 in play, Hink walking", measure(window, game, seconds));
  const gf::Vec3 to = at(*game.world, "Hink");
  if (from.x == to.x && from.y == to.y) throw std::runtime_error("Hink did not walk: the route was not drawn");

  // The castle's last level with three goblins walking at once, far apart
  // (the clock and each goblin's markers change too): what a frame costs
  // when several small things move.
  game.world->loadSceneAsync("Castillo_LVL9");
  if (!untilShown(window, game, "Castillo_LVL9")) return 1;
  std::vector<Step> three;
  click(three, "BotonEmpezar");
  // As its solution plays it (tests/solutions/Castillo_LVL9.gfs).
  for (const auto& [table, point] : {std::pair{"MesaT2_1", "gp_3_0"}, {"MesaT2_2", "gp_0_3"}, {"MesaT1_1", "gp_3_2"},
                                     {"MesaT1_2", "gp_2_3"}, {"MesaT1_3", "gp_1_5"}, {"MesaT1_4", "gp_3_5"},
                                     {"MesaT1_5", "gp_3_7"}})
    drag(three, table, point);
  click(three, "BotonRuta");
  three.push_back(waitFrames(210));
  for (const char* g : {"HinkBut", "GroldBut", "HagobBut"}) click(three, g);
  route(three, "gP_1", {"gp_4_0", "gp_4_1", "gp_4_2", "gp_4_3", "gp_4_4", "gp_5_4", "gP_PuertaSalida"});
  route(three, "gP_2", {"gp_4_9", "gp_4_8", "gp_4_7", "gp_4_6", "gp_4_5", "gp_4_4", "gp_5_4", "gP_PuertaSalida"});
  route(three, "gP_3", {"gp_0_4", "gp_1_4", "gp_2_4", "gp_3_4", "gp_4_4", "gp_5_4", "gP_PuertaSalida"});
  three.push_back(waitFrames(30));
  click(three, "BotonPlay");
  three.push_back(waitFrames(60));  // out of their doors
  if (!run(window, game, three)) return 1;
  std::vector<gf::Vec3> before;
  for (const char* g : kThree) before.push_back(at(*game.world, g));
  report("Castillo_LVL9 in play, three goblins walking", measure(window, game, seconds));
  for (std::size_t i = 0; i < before.size(); ++i) {
    const gf::Vec3 now = at(*game.world, kThree[i]);
    if (now.x == before[i].x && now.y == before[i].y)
      throw std::runtime_error(std::string(kThree[i]) + " did not walk in Castillo_LVL9: the route was not drawn");
  }

  std::printf("\nfirst picture %.0f ms after start; peak RSS %.1f MiB\n", first, peakRssMiB());
  if (tourSeconds > 0) tour(window, game, tourSeconds);
  std::printf("from the menu to Taberna_LVL1's first picture: %.0f ms in %d frames, the longest %.1f ms of CPU\n",
              toLevelMs, loadFrames, longestMs);
  return 0;
} catch (const std::exception& e) {
  std::cerr << "window-bench: " << e.what() << "\n";
  return 2;
}
