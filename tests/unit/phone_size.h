#pragma once
// What a phone held sideways shows of a scene, measured: at 844 x 390 points
// the canvas is drawn at 54 %, in the short layout. Every button a finger
// presses is at least 44 points tall and wide, every text at least 11 points
// and inside its box. The measures look at every object a test picks, shown
// or not, so that what appears only after presses (a panel) is measured too.
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font.h"
#include "platform/log.h"
#include "platform/store.h"
#include "platform/world.h"

#ifndef GF_SOURCE_DIR
#define GF_SOURCE_DIR "."
#endif

namespace gftest::phone {

inline constexpr float kWidth = 844, kHeight = 390;
// Points per canvas pixel there.
inline constexpr float kScale = std::min(kWidth / gf::kCanvasWidth, kHeight / gf::kCanvasHeight);
inline constexpr float kMinButtonPoints = 44;
inline constexpr float kMinTextPoints = 11;
inline constexpr float kSlack = 0.5f;  // pixels: a measure, not a rounding, must overflow

// What is wrong with `text` at `size` in a box `w` by `h` (all in one unit),
// or empty: a line wider than the box, a block of lines taller than it (the
// block is centred, so what overflows is cut at the top and the bottom), a
// word left alone on the last line of a paragraph the box had to break.
inline std::string misfit(const gf::FontMetrics& f, const std::string& text, float size, float w, float h) {
  std::vector<std::string_view> lines;
  f.breakLines(text, size, w, lines);
  for (std::string_view l : lines)
    if (f.advance(l, size) > w + kSlack)
      return "\"" + std::string(l) + "\" is " + std::to_string(f.advance(l, size)) + " wide in " + std::to_string(w);
  const float tall = static_cast<float>(lines.size()) * (f.ascent(size) + f.descent(size));
  if (tall > h + kSlack)
    return std::to_string(lines.size()) + " lines are " + std::to_string(tall) + " high in " + std::to_string(h);
  // Each paragraph on its own: a lone word on its last broken line.
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string para = text.substr(start, end - start);
    std::vector<std::string_view> pl;
    f.breakLines(para, size, w, pl);
    // A no-break space ties a last word to the one before it: not alone.
    if (pl.size() > 1 && pl.back().find(' ') == std::string_view::npos &&
        pl.back().find("\u00a0") == std::string_view::npos)
      return "\"" + std::string(pl.back()) + "\" is left alone on the last line of \"" + para + "\"";
    start = end + 1;
  }
  return {};
}

// The game's own scenes (no test fixtures, so that every scene listed is one a
// player sees) on an in-memory store, and the text font: what the measures read.
struct GameScenes {
  static gf::WorldConfig config() {
    gf::WorldConfig cfg;
    cfg.scenesDirs = {GF_SOURCE_DIR "/scenes"};
    cfg.assetsDir = GF_SOURCE_DIR "/assets";
    return cfg;
  }
  gf::Log log;
  gf::MemoryStoreBackend backend;
  gf::Store store{backend, log};
  gf::World world{config(), log, store};
  const gf::FontMetrics font = gf::FontMetrics::load(std::string(GF_SOURCE_DIR "/assets/") + gf::kTextFont);
};

using Pick = std::function<bool(const gf::GameObject&)>;

// Puts the world on the phone's screen for as long as it lives.
struct OnPhone {
  gf::World& world;
  const bool was;
  explicit OnPhone(gf::World& w) : world(w), was(w.shortScreen()) { w.setScreen(kWidth, kHeight); }
  ~OnPhone() { world.setShortScreen(was); }
  OnPhone(const OnPhone&) = delete;
  OnPhone& operator=(const OnPhone&) = delete;
};

// "path: why" for each picked pressable button under 44 points either way,
// at its place in the layout (a pose that pops it in is not its size).
inline std::vector<std::string> smallButtons(gf::World& world, const Pick& pick) {
  OnPhone phone(world);
  std::vector<std::string> out;
  for (const gf::GameObject* o : world.objects()) {
    const auto* b = o->get<gf::Button>();
    const auto* r = o->get<gf::UIRect>();
    if (!b || !r || !b->pressable || !pick(*o)) continue;
    const gf::Rect c = r->canvasRect();
    if (std::min(c.w, c.h) * kScale < kMinButtonPoints - 0.01f)
      out.push_back(o->path() + ": " + std::to_string(c.w * kScale) + " x " + std::to_string(c.h * kScale) +
                    " points");
  }
  return out;
}

// "path: why" for each picked text under 11 points or out of its box.
inline std::vector<std::string> unreadableTexts(gf::World& world, const gf::FontMetrics& font, const Pick& pick) {
  OnPhone phone(world);
  std::vector<std::string> out;
  for (const gf::GameObject* o : world.objects()) {
    const auto* t = o->get<gf::Text>();
    const auto* r = o->get<gf::UIRect>();
    if (!t || !r || t->text.empty() || !pick(*o)) continue;
    if (t->size * kScale < kMinTextPoints - 0.01f)
      out.push_back(o->path() + ": \"" + t->text + "\" is " + std::to_string(t->size * kScale) + " points");
    const gf::Rect box = r->canvasRect();
    if (const std::string why = misfit(font, t->text, t->size * kScale, box.w * kScale, box.h * kScale); !why.empty())
      out.push_back(o->path() + ": " + why);
  }
  return out;
}

// Objects at or under one of these paths.
inline Pick under(std::vector<std::string> roots) {
  return [roots = std::move(roots)](const gf::GameObject& o) {
    const std::string p = o.path();
    return std::any_of(roots.begin(), roots.end(), [&](const std::string& r) {
      return p == r || (p.size() > r.size() && p.compare(0, r.size(), r) == 0 && p[r.size()] == '/');
    });
  };
}

}  // namespace gftest::phone
