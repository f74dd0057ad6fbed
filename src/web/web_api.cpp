/*
 * Runs one game for the page and keeps all that crosses to it in a single static Session. gf_start
 * builds the game on a storage host; gf_tick then advances it and packs its draw list only when
 * the picture has changed. The plain getters hand out pointers into the session's buffers, so the
 * call that fills a buffer has to come before the one that reads it. Sounds go their own way:
 * voices are listed on request, and clips are rendered in steps under handles. Exceptions caught
 * in starting, ticking and beginning a clip become return codes, with the text kept for
 * gf_last_error.
 */
#include "web/web_api.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/mixer.h"
#include "app/runner.h"
#include "app/view.h"
#include "platform/picture_memo.h"
#include "platform/scene.h"
#include "platform/synth.h"
#include "web/DrawPack.h"
#include "web/StoreHost.h"

namespace gf::web {

namespace {

// One game per page.
struct Session {
  std::unique_ptr<Game> game;
  WebStoreBackend* backend = nullptr;  // owned by the game
  WindowView view;
  // The last accepted pointer position, in canvas units; a cancel releases there.
  CanvasPoint last;
  // True between an accepted press and its release, so that downs and ups reach the game in pairs.
  bool held = false;
  PictureMemo memo;
  DrawPack pack;
  StringTable strings;
  std::vector<SoundingVoice> sounding;
  std::vector<double> voices;
  std::vector<std::string> notices;
  std::vector<std::string> clips;
  std::vector<float> samples, curve;
  std::map<int, std::unique_ptr<ClipRender>> renders;  // clips being rendered a piece at a time
  // Counts up and is not reset by gf_start, so an old handle cannot come to mean another clip.
  int nextRender = 0;
  // The whole-picture flag, then x, y, w and h of the area.
  std::array<float, 5> changed{};
  // Index of the next log line to hand out.
  std::size_t logRead = 0;
  // line holds a copy of the log line last handed out, so its pointer does not depend on the log's
  // own storage.
  std::string error, line;
};

Session& session() {
  static Session s;
  return s;
}

std::unique_ptr<StoreHost>& nextHost() {
  static std::unique_ptr<StoreHost> h;
  return h;
}

// The guard for calls that reach into the world: before a successful gf_start, and after a failed
// one, it is false.
bool running() { return session().game && session().game->world; }

// Notices change the picture too: they are drawn over it.
std::string noticeKey(const Session& s) {
  // The newline after each notice keeps the pair "a", "b" apart from the single notice "ab".
  std::string k;
  for (const std::string& n : s.notices) k += n + '\n';
  return k;
}

void collectNotices(Session& s) {
  // The game's own notices are copied only while the list is empty; this runs again with each draw
  // and would otherwise add them each time.
  if (s.notices.empty() && s.game)
    for (const std::string& n : s.game->notices()) s.notices.push_back(n);
  if (s.backend)
    if (std::string r = s.backend->takeRefusal(); !r.empty()) s.notices.push_back(std::move(r));
}

// Needs a running game. Notices are collected first because they are part of the key that the memo
// compares; when nothing has changed, the buffers keep the last packed picture.
int draw(Session& s) {
  collectNotices(s);
  const DrawList& list = s.game->world->drawList();
  const PictureMemo::Change c = s.memo.update(list, noticeKey(s));
  if (!c.any) return 0;
  s.pack.pack(list, s.strings);
  // The page draws one clipped rectangle again: the box round the changed areas.
  float x0 = kCanvasWidth, y0 = kCanvasHeight, x1 = 0, y1 = 0;
  // The box starts inside out, so the first area sets all four edges. Areas (10, 20, 30, 40) and
  // (50, 10, 20, 20), given as x, y, w, h, end as x0 = 10, y0 = 10, x1 = 70, y1 = 60, handed on as
  // {0, 10, 10, 60, 50}.
  for (const Rect& r : c.areas) {
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
  }
  // A change that names no area counts as the whole picture, since the box would still be inside
  // out.
  s.changed = c.all || c.areas.empty() ? std::array<float, 5>{1, 0, 0, kCanvasWidth, kCanvasHeight}
                                       : std::array<float, 5>{0, x0, y0, x1 - x0, y1 - y0};
  return GF_CHANGED;
}

// What a test presses, as a script's click names it; only when it is shown.
const GameObject* shown(const char* what) {
  if (!running() || !what) return nullptr;
  const GameObject* o = clickTarget(*session().game->world, what);
  return o && o->activeInHierarchy() && !o->destroyed() ? o : nullptr;
}

// Where it is drawn, in CSS pixels of the canvas; -1, -1 when it is not shown.
CanvasPoint cssPointOf(const char* what) {
  const GameObject* o = shown(what);
  if (!o) return {-1, -1};
  const WindowView& v = session().view;
  const Vec3 at = session().game->world->screenPositionOf(*o);
  // The letterbox answers in device pixels, which the ratio of points to pixels turns into CSS
  // pixels: with 800 points over 1600 pixels, pixel 300 becomes 150.
  const Letterbox box = v.box();
  return {box.toPixelX(at.x) * static_cast<float>(v.pointsW) / static_cast<float>(v.pixelsW),
          box.toPixelY(at.y) * static_cast<float>(v.pointsH) / static_cast<float>(v.pixelsH)};
}

// The size it is drawn at, in CSS pixels, for a UI element; -1, -1 when it
// is not shown or is not one.
CanvasPoint cssSizeOf(const char* what) {
  const GameObject* o = shown(what);
  // The size comes from the draw list, so an object without an element there gives -1, -1 even
  // when it is active.
  const DrawList::Element* e = o ? session().game->world->drawList().elementOf(*o) : nullptr;
  if (!e) return {-1, -1};
  const WindowView& v = session().view;
  const float scale = v.box().scale;
  return {e->rect.w * scale * static_cast<float>(v.pointsW) / static_cast<float>(v.pixelsW),
          e->rect.h * scale * static_cast<float>(v.pointsH) / static_cast<float>(v.pixelsH)};
}

}  // namespace

void setNextStoreHost(std::unique_ptr<StoreHost> host) { nextHost() = std::move(host); }

}  // namespace gf::web

using namespace gf;
using namespace gf::web;

extern "C" {

int gf_start(const char* scene) {
  Session& s = session();
  // The old game goes before the new one is made, and the raw backend pointer has to be cleared
  // with it because the game owned the backend. The string table and the clip renders stay, so
  // indices and handles the page already holds keep their meaning.
  s.game.reset();
  s.backend = nullptr;
  s.memo.forget();
  s.notices.clear();
  s.error.clear();
  // The new game has a log of its own, read from its first line.
  s.logRead = 0;
  s.held = false;
  GameOptions opts;
  if (scene && *scene) opts.scene = scene;
#ifdef __EMSCRIPTEN__
  opts.dataDir = "/";  // scenes/ and assets/ are packed into the module's files there
#endif
  // Each visit draws differently, as a desktop window does.
  opts.seed = entropySeed();
  try {
    // Moving the host out leaves the slot null, so a host set by a test serves one start and the
    // next falls back to the page's.
    std::unique_ptr<StoreHost> host = nextHost() ? std::move(nextHost()) : pageStoreHost();
    auto backend = std::make_unique<WebStoreBackend>(std::move(host));
    // The pointer is taken before ownership moves into the game; the move does not change the
    // object's address.
    s.backend = backend.get();
    s.game = std::make_unique<Game>(opts, std::move(backend));
    // Applies the size that gf_view may have left before any game existed.
    s.game->world->setScreen(static_cast<float>(s.view.pointsW), static_cast<float>(s.view.pointsH));
  } catch (const std::exception& e) {
    // With no game left, running() is false and later ticks answer GF_FAILED.
    s.game.reset();
    s.backend = nullptr;
    s.error = e.what();
    return 1;
  }
  // With an error code, a missing sounds folder gives an empty listing instead of an exception.
  std::error_code ec;
  s.clips.clear();
  for (const auto& e : std::filesystem::directory_iterator(s.game->world->config().assetsDir + "/sounds", ec))
    if (e.path().extension() == ".json") s.clips.push_back(e.path().stem().string());
  // Directory order is unspecified; sorting fixes which name each index gives.
  std::sort(s.clips.begin(), s.clips.end());
  return 0;
}

void gf_view(int pointsW, int pointsH, int pixelsW, int pixelsH) {
  WindowView& v = session().view;
  // Sizes are held to at least 1 because the conversions to CSS pixels divide by them.
  v.pointsW = std::max(pointsW, 1);
  v.pointsH = std::max(pointsH, 1);
  v.pixelsW = std::max(pixelsW, 1);
  v.pixelsH = std::max(pixelsH, 1);
  // The same draw list has to be drawn again at the new size, so the memo must not report it as
  // unchanged.
  session().memo.forget();
  if (running()) session().game->world->setScreen(static_cast<float>(v.pointsW), static_cast<float>(v.pointsH));
}

void gf_pointer(int kind, float x, float y) {
  Session& s = session();
  if (!running()) return;
  Input& in = s.game->world->input();
  // A cancel's own coordinates are ignored in favour of the last known position.
  const CanvasPoint p = kind == 3 ? s.last : s.view.fromPoints(x, y);
  switch (kind) {
    case 0:
      // A second press while one is held is dropped, and does not move the remembered position
      // either.
      if (s.held) return;
      s.held = true;
      in.setTouchReach(s.view.touchReach());
      in.pointerDown(p.x, p.y);
      break;
    case 1:
      in.pointerMove(p.x, p.y);
      break;
    case 2:
    case 3:
      // A release without an accepted press, or a second one after a cancel, does not reach the
      // game.
      if (!s.held) return;
      s.held = false;
      in.pointerUp(p.x, p.y);
      break;
    default: return;
  }
  // Moves are remembered too, so a cancel after a drag releases where the drag had got to.
  s.last = p;
}

void gf_key(void) {
  if (running()) session().game->world->input().keyDown();
}

int gf_tick(double realDt) {
  Session& s = session();
  if (!running()) return GF_FAILED;
  try {
    // A negative step counts as 0 and a long pause as one longest frame. The tick finishes before
    // draw() looks at the list, so the answer is 3 for a running game with a new picture, and 0
    // for one that has quit with nothing changed.
    const bool on = s.game->tick(static_cast<float>(std::clamp(realDt, 0.0, kMaxFrameTime)));
    return (on ? GF_RUNNING : 0) | draw(s);
  } catch (const std::exception& e) {
    s.error = e.what();
    return GF_FAILED;
  }
}

int gf_redraw(void) {
  Session& s = session();
  if (!running()) return GF_FAILED;
  // Without this an unchanged list would answer no change, and the page would have nothing to
  // draw.
  s.memo.forget();
  return GF_RUNNING | draw(s);
}

int gf_save(void) { return running() && session().game->store.save() ? 1 : 0; }

const char* gf_last_error(void) { return session().error.c_str(); }

const float* gf_changed_area(void) { return session().changed.data(); }

int gf_item_count(void) { return session().pack.itemCount(); }
const float* gf_items(void) { return session().pack.items.data(); }
int gf_line_count(void) { return session().pack.lineCount(); }
const float* gf_lines(void) { return session().pack.lines.data(); }
int gf_text_size(void) { return static_cast<int>(session().pack.text.size()); }
const char* gf_text(void) { return session().pack.text.data(); }
int gf_string_count(void) { return session().strings.size(); }
const char* gf_string(int index) {
  const StringTable& t = session().strings;
  return index >= 0 && index < t.size() ? t.at(index).c_str() : "";
}

// Fills the buffer that gf_voices hands out, so it goes first; the result counts voices, not
// doubles: 3 voices are 21 values. Looking up clip names can add strings, so new ones are to be
// fetched after this call.
int gf_voice_count(void) {
  Session& s = session();
  s.voices.clear();
  if (!running()) return 0;
  soundingVoices(*s.game->world, s.sounding);
  for (const SoundingVoice& v : s.sounding)
    s.voices.insert(s.voices.end(), {static_cast<double>(v.source), static_cast<double>(s.strings.indexOf(*v.clip)),
                                     static_cast<double>(v.plays), v.volume, v.position, v.loop ? 1.0 : 0.0,
                                     v.paused ? 1.0 : 0.0});
  return static_cast<int>(s.sounding.size());
}
const double* gf_voices(void) { return session().voices.data(); }

int gf_clip_count(void) { return static_cast<int>(session().clips.size()); }
const char* gf_clip_name(int index) {
  const auto& c = session().clips;
  return index >= 0 && index < static_cast<int>(c.size()) ? c[static_cast<std::size_t>(index)].c_str() : "";
}

int gf_clip_begin(const char* clip, int sampleRate) {
  Session& s = session();
  if (!running() || !clip) return -1;
  try {
    const std::string path = clipRecipePath(s.game->world->config().assetsDir, clip);
    // The number is used up even when the recipe fails to load, but no entry is then stored.
    const int handle = s.nextRender++;
    s.renders.emplace(handle, std::make_unique<ClipRender>(loadClipRecipe(path), sampleRate));
    return handle;
  } catch (const std::exception& e) {
    s.error = std::string("cannot play sound '") + clip + "': " + e.what();
    return -1;
  }
}

int gf_clip_step(int handle, int samples) {
  Session& s = session();
  const auto it = s.renders.find(handle);
  if (it == s.renders.end()) return -1;
  // At least one sample is asked for, so a step of 0 or less still asks for progress.
  if (!it->second->step(static_cast<std::size_t>(std::max(samples, 1)))) return 0;
  // The samples are moved out before the render is erased, into one buffer shared by all clips:
  // the next clip to finish replaces them.
  s.samples = it->second->take().samples;
  s.renders.erase(it);
  return 1;
}

int gf_clip_sample_count(void) { return static_cast<int>(session().samples.size()); }

int gf_clip_render(const char* clip, int sampleRate) {
  const int handle = gf_clip_begin(clip, sampleRate);
  if (handle < 0) return -1;
  // Each step asks for as much as an int can hold, and the loop runs until the clip is whole.
  while (gf_clip_step(handle, std::numeric_limits<int>::max()) == 0) {
  }
  return gf_clip_sample_count();
}
const float* gf_clip_samples(void) { return session().samples.data(); }

const float* gf_limiter_curve(int n, float range) {
  std::vector<float>& c = session().curve;
  // Two points at least, so the division by size - 1 below is never by zero.
  c.resize(static_cast<std::size_t>(std::max(n, 2)));
  // The points are evenly spaced with both ends included: n = 5 and range 2 sample the inputs -2,
  // -1, 0, 1 and 2.
  for (std::size_t i = 0; i < c.size(); ++i)
    c[i] = softLimit(range * (2.0f * static_cast<float>(i) / static_cast<float>(c.size() - 1) - 1.0f));
  return c.data();
}

int gf_notice_count(void) {
  // Collecting here as well as in draw() lets a write refused since the last tick show up at once.
  collectNotices(session());
  return static_cast<int>(session().notices.size());
}
const char* gf_notice(int index) {
  const auto& n = session().notices;
  return index >= 0 && index < static_cast<int>(n.size()) ? n[static_cast<std::size_t>(index)].c_str() : "";
}

const char* gf_log_next(void) {
  Session& s = session();
  if (!s.game) return nullptr;
  const auto& texts = s.game->log.texts();
  if (s.logRead >= texts.size()) return nullptr;
  s.line = texts[s.logRead++];
  return s.line.c_str();
}

float gf_load_progress(void) { return running() ? session().game->world->loadProgress() : 0.0f; }
const char* gf_scene(void) { return running() ? session().game->world->sceneName().c_str() : ""; }

float gf_screen_x(const char* what) { return cssPointOf(what).x; }
float gf_screen_y(const char* what) { return cssPointOf(what).y; }
float gf_screen_w(const char* what) { return cssSizeOf(what).x; }
float gf_screen_h(const char* what) { return cssSizeOf(what).y; }

}  // extern "C"
