#include "app/runner.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/format.h"
#include "platform/registry.h"
#include "platform/world.h"

namespace gf {

using json = nlohmann::ordered_json;

namespace {

std::vector<std::string> splitWords(const std::string& text, const std::string& where) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    std::string w;
    if (c == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          w += text[i + 1];
          i += 2;
          continue;
        }
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w += text[i++];
      }
      if (!closed) throw ScriptError(where + ": a quoted string is not closed");
      words.push_back("\x01" + w);  // marks a quoted word
      continue;
    }
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') w += text[i++];
    words.push_back(w);
  }
  return words;
}

std::string unq(const std::string& w) { return !w.empty() && w[0] == '\x01' ? w.substr(1) : w; }

const std::map<std::string, int>& queryArity() {
  static const std::map<std::string, int> q = {
      {"scene", 0},  {"loading", 0},   {"timescale", 0}, {"frame", 0},       {"static", 1},
      {"store", 1},  {"count", 1},     {"tag", 1},       {"active", 1},      {"self-active", 1},
      {"x", 1},      {"y", 1},         {"text", 1},      {"color", 1},       {"anim", 1},
      {"audio", 1},  {"children", 1},  {"enabled", 2},   {"field", 2}};
  return q;
}

const std::set<std::string>& operators() {
  static const std::set<std::string> o = {"==", "!=", "<", "<=", ">", ">=", "~="};
  return o;
}

bool isSelector(const std::string& w, bool allowWorld) {
  const std::string s = unq(w);
  for (const char* p : {"name:", "tag:", "path:"})
    if (s.rfind(p, 0) == 0 && s.size() > std::string(p).size()) return true;
  if (allowWorld && s.rfind("world:", 0) == 0) {
    float x, y;
    char extra;
    return std::sscanf(s.c_str() + 6, "%f,%f%c", &x, &y, &extra) == 2;
  }
  return false;
}

bool parseNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0';
}

bool positiveInt(const std::string& s) {
  double d;
  return parseNumber(s, d) && d >= 0 && std::floor(d) == d && d < 1e9;
}

// Checks "QUERY ARGS... OP VALUE" starting at word i; returns the index after it.
std::size_t checkExpectation(const std::vector<std::string>& w, std::size_t i, const std::string& where) {
  if (i >= w.size()) throw ScriptError(where + ": a query is missing");
  auto q = queryArity().find(unq(w[i]));
  if (q == queryArity().end()) {
    std::string known;
    for (auto& [k, v] : queryArity()) known += (known.empty() ? "" : ", ") + k;
    throw ScriptError(where + ": unknown query '" + unq(w[i]) + "' (queries: " + known + ")");
  }
  const std::string name = q->first;
  ++i;
  for (int a = 0; a < q->second; ++a, ++i) {
    if (i >= w.size()) throw ScriptError(where + ": query '" + name + "' needs " + std::to_string(q->second) + " argument(s)");
    const bool selectorArg = a == 0 && name != "static" && name != "store" && name != "count";
    if (selectorArg && !isSelector(w[i], false))
      throw ScriptError(where + ": '" + unq(w[i]) + "' is not a selector (name:NAME, tag:TAG or path:A/B)");
    if ((name == "static" || (name == "field" && a == 1)) && unq(w[i]).find('.') == std::string::npos)
      throw ScriptError(where + ": write CLASS.FIELD, not '" + unq(w[i]) + "'");
  }
  if (name == "static" && !Registry::instance().findStatic(unq(w[i - 1])))
    throw ScriptError(where + ": no static named '" + unq(w[i - 1]) + "'");
  if (i >= w.size() || !operators().count(w[i]))
    throw ScriptError(where + ": expected an operator (==, !=, <, <=, >, >=, ~=) after the query");
  if (i + 1 >= w.size()) throw ScriptError(where + ": a value to compare with is missing");
  return i + 2;
}

}  // namespace

std::vector<ScriptLine> parseScript(const std::string& text, const std::string& file) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    const std::string where = file + ":" + std::to_string(n);
    auto w = splitWords(raw, where);
    if (w.empty()) continue;
    const std::string cmd = unq(w[0]);
    auto need = [&](bool ok, const std::string& usage) {
      if (!ok) throw ScriptError(where + ": usage: " + usage);
    };
    if (cmd == "load") need(w.size() == 2, "load NAME");
    else if (cmd == "start") need(w.size() == 1, "start");
    else if (cmd == "frames") need(w.size() == 2 && positiveInt(w[1]), "frames N");
    else if (cmd == "seconds") {
      double d;
      need(w.size() == 2 && parseNumber(w[1], d) && d >= 0, "seconds S");
    } else if (cmd == "click") need(w.size() == 2, "click OPERATION | click SELECTOR");
    else if (cmd == "press") need(w.size() == 2 && isSelector(w[1], true), "press SELECTOR");
    else if (cmd == "move")
      need((w.size() == 2 || (w.size() == 4 && w[2] == "frames" && positiveInt(w[3]) && w[3] != "0")) &&
               isSelector(w[1], true),
           "move SELECTOR [frames N]");
    else if (cmd == "release") need(w.size() == 1, "release");
    else if (cmd == "drag")
      need((w.size() == 4 || (w.size() == 6 && w[4] == "frames" && positiveInt(w[5]) && w[5] != "0")) &&
               isSelector(w[1], true) && w[2] == "to" && isSelector(w[3], true),
           "drag SELECTOR to SELECTOR [frames N]");
    else if (cmd == "expect") {
      if (w.size() == 3 && w[1] == "log") {
        need(true, "");
      } else {
        need(checkExpectation(w, 1, where) == w.size(), "expect QUERY OP VALUE | expect log \"TEXT\"");
      }
    } else if (cmd == "until") {
      const std::size_t end = checkExpectation(w, 1, where);
      double d;
      need(end == w.size() || (end + 2 == w.size() && w[end] == "within" && parseNumber(w[end + 1], d) && d >= 0),
           "until QUERY OP VALUE [within S]");
    } else if (cmd == "dump") need(w.size() == 2, "dump FILE");
    else if (cmd == "screenshot") need(w.size() == 2 && unq(w[1]).size() > 4 && unq(w[1]).substr(unq(w[1]).size() - 4) == ".png", "screenshot FILE.png");
    else if (cmd == "seed") need(w.size() == 2 && positiveInt(w[1]), "seed N");
    else
      throw ScriptError(where + ": unknown command '" + cmd +
                        "' (load, start, frames, seconds, click, press, move, release, drag, expect, until, dump, "
                        "screenshot, seed)");
    out.push_back({n, std::move(w), raw});
  }
  return out;
}

namespace {

std::string colorText(Color c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f,%.2f", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return buf;
}

std::string valueText(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return ""; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(std::int32_t i) const { return std::to_string(i); }
    std::string operator()(float f) const { return formatNumber(f); }
    std::string operator()(const std::string& s) const { return s; }
    std::string operator()(Vec3 p) const { return formatNumber(p.x) + "," + formatNumber(p.y) + "," + formatNumber(p.z); }
    std::string operator()(Color c) const { return colorText(c); }
    std::string operator()(const ObjRef& r) const {
      GameObject* o = r.get();
      return o ? o->name() : "null";
    }
    std::string operator()(const ObjList& l) const {
      std::string s;
      for (auto& r : l) s += (s.empty() ? "" : ",") + (*this)(r);
      return s;
    }
    std::string operator()(const Bindings& b) const {
      std::string s;
      for (auto& x : b) s += (s.empty() ? "" : ",") + x.className + "." + x.op;
      return s;
    }
    std::string operator()(const std::vector<std::string>& l) const {
      std::string s;
      for (auto& x : l) s += (s.empty() ? "" : ",") + x;
      return s;
    }
  };
  return std::visit(V{}, v);
}

json valueJson(const Value& v) {
  struct V {
    json operator()(std::monostate) const { return nullptr; }
    json operator()(bool b) const { return b; }
    json operator()(std::int32_t i) const { return i; }
    // Through the shortest form, so 0.922f reads 0.922 and not 0.9219999...
    json operator()(float f) const { return std::isfinite(f) ? json(std::stod(formatNumber(f))) : json(formatNumber(f)); }
    json operator()(const std::string& s) const { return s; }
    json operator()(Vec3 p) const { return json::array({p.x, p.y, p.z}); }
    json operator()(Color c) const { return json::array({c.r, c.g, c.b, c.a}); }
    json operator()(const ObjRef& r) const {
      GameObject* o = r.get();
      return o ? json(o->id()) : json(nullptr);
    }
    json operator()(const ObjList& l) const {
      json a = json::array();
      for (auto& r : l) a.push_back((*this)(r));
      return a;
    }
    json operator()(const Bindings& b) const {
      json a = json::array();
      for (auto& x : b) a.push_back({{"target", (*this)(x.target)}, {"class", x.className}, {"op", x.op}});
      return a;
    }
    json operator()(const std::vector<std::string>& l) const { return l; }
  };
  return std::visit(V{}, v);
}

GameObject* byPath(World& w, const std::string& path) {
  std::istringstream ss(path);
  std::string seg;
  GameObject* cur = nullptr;
  bool first = true;
  while (std::getline(ss, seg, '/')) {
    if (seg.empty()) continue;
    if (first) {
      for (auto* o : w.objects())
        if (!o->parent() && o->name() == seg) {
          cur = o;
          break;
        }
      first = false;
    } else {
      cur = cur ? cur->childByName(seg) : nullptr;
    }
    if (!cur) return nullptr;
  }
  return cur;
}

GameObject* select(World& w, const std::string& sel) {
  const std::string s = unq(sel);
  if (s.rfind("name:", 0) == 0) return w.findAny(s.substr(5));
  if (s.rfind("tag:", 0) == 0) return w.firstWithTag(s.substr(4));
  if (s.rfind("path:", 0) == 0) return byPath(w, s.substr(5));
  return nullptr;
}

class Run {
 public:
  Run(const RunnerOptions& o, std::ostream& out, std::ostream& err, const ScreenshotFn& shot, std::string file)
      : opts_(o), out_(out), err_(err), shot_(shot), file_(std::move(file)) {}

  int execute(const std::vector<ScriptLine>& lines) {
    // A script that begins with `load` starts from that scene alone, as
    // --scene would: the first scene's persistent objects are not there.
    GameOptions game = opts_.game;
    game.startEmpty = !game.scene && !lines.empty() && unq(lines.front().words.front()) == "load";
    game_ = std::make_unique<Game>(game, progressFileIn(opts_.saveDir));
    for (const auto& l : lines) {
      line_ = &l;
      command(l.words);
      // The program ends here, as it would for the player.
      if (world().quitRequested()) {
        out_ << where() << ": the game quit; the lines after it do not run\n";
        break;
      }
    }
    line_ = nullptr;
    frames(opts_.frames);
    if (opts_.dump) writeDump(*opts_.dump);
    if (opts_.screenshot) screenshot(*opts_.screenshot);
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return failed_ ? 1 : 0;
  }

 private:
  Game& game() { return *game_; }
  World& world() { return *game_->world; }
  float frameTime() const { return 1.0f / static_cast<float>(opts_.fps); }
  std::string where() const { return line_ ? file_ + ":" + std::to_string(line_->line) : file_; }

  void frames(int n) {
    for (int i = 0; i < n && !world().quitRequested(); ++i) game().tick(frameTime());
  }

  void fail(const std::string& msg) {
    ++failed_;
    err_ << where() << ": " << msg << "\n";
  }

  Vec3 pointOf(const std::string& sel) {
    const std::string s = unq(sel);
    if (s.rfind("world:", 0) == 0) {
      float x = 0, y = 0;
      std::sscanf(s.c_str() + 6, "%f,%f", &x, &y);
      return world().camera().worldToScreen({x, y, 0});
    }
    GameObject* o = select(world(), sel);
    if (!o) throw std::runtime_error("no object for " + s);
    return world().screenPositionOf(*o);
  }

  void command(const std::vector<std::string>& w) {
    const std::string cmd = unq(w[0]);
    try {
      if (cmd == "load") {
        if (!world().scenes().pathOf(unq(w[1])))
          throw ScriptError(where() + ": load: there is no scene named '" + unq(w[1]) + "'");
        world().loadSceneNow(unq(w[1]));
      }
      else if (cmd == "start") game().restart(std::nullopt);
      else if (cmd == "frames") frames(std::stoi(w[1]));
      else if (cmd == "seconds") frames(static_cast<int>(std::lround(std::stod(w[1]) * opts_.fps)));
      else if (cmd == "click") click(w[1]);
      else if (cmd == "press") {
        const Vec3 p = pointOf(w[1]);
        world().input().pointerDown(p.x, p.y);
        frames(1);
      } else if (cmd == "move") move(w[1], w.size() == 4 ? std::stoi(w[3]) : 1);
      else if (cmd == "release") {
        const Vec3 p = world().input().screen();
        world().input().pointerUp(p.x, p.y);
        frames(1);
      } else if (cmd == "drag") {
        const Vec3 p = pointOf(w[1]);
        world().input().pointerDown(p.x, p.y);
        frames(1);
        move(w[3], w.size() == 6 ? std::stoi(w[5]) : 10);
        const Vec3 q = world().input().screen();
        world().input().pointerUp(q.x, q.y);
        frames(1);
      } else if (cmd == "expect") {
        if (w.size() == 3 && w[1] == "log") expectLog(unq(w[2]));
        else expect(w, 1, false);
      } else if (cmd == "until") until(w);
      else if (cmd == "dump") writeDump(unq(w[1]));
      else if (cmd == "screenshot") screenshot(unq(w[1]));
      else if (cmd == "seed") world().random().reseed(std::stoull(w[1]));
    } catch (const SceneError&) {
      throw;
    } catch (const ScriptError&) {
      throw;
    } catch (const std::exception& e) {
      fail(cmd + ": " + e.what());
    }
  }

  void move(const std::string& sel, int n) {
    const Vec3 from = world().input().screen();
    const Vec3 to = pointOf(sel);
    for (int i = 1; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      world().input().pointerMove(from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u);
      frames(1);
    }
  }

  void click(const std::string& what) {
    GameObject* target = nullptr;
    if (isSelector(what, false)) {
      target = select(world(), what);
    } else {
      const std::string op = unq(what);
      for (auto* o : world().objects()) {
        auto* b = o->get<Button>();
        if (!b || !b->enabled() || !b->pressable || !o->activeInHierarchy() || o->destroyed()) continue;
        for (const auto& bind : b->bindings)
          if (bind.op == op) target = o;
        if (target) break;
      }
      if (!target) {
        fail("click: no visible pressable button is bound to '" + op + "'");
        return;
      }
    }
    if (!target) {
      fail("click: no object for " + unq(what));
      return;
    }
    const Vec3 p = world().screenPositionOf(*target);
    world().input().pointerDown(p.x, p.y);
    frames(1);
    world().input().pointerUp(p.x, p.y);
    frames(1);
  }

  // The query's value as text, and whether it is a number.
  std::string query(const std::vector<std::string>& w, std::size_t i) {
    const std::string q = unq(w[i]);
    World& wd = world();
    if (q == "scene") return wd.sceneName();
    if (q == "loading") return wd.loadingName();
    if (q == "timescale") return formatNumber(wd.timeScale());
    if (q == "frame") return std::to_string(wd.frameCount());
    if (q == "static") {
      const StaticInfo* s = Registry::instance().findStatic(unq(w[i + 1]));
      return s ? valueText(s->get()) : "(no such static)";
    }
    if (q == "store") return std::to_string(game().store.get(unq(w[i + 1]), 0));
    if (q == "count") return std::to_string(wd.findAllWithTag(unq(w[i + 1])).size());
    GameObject* o = select(wd, w[i + 1]);
    if (q == "active") return o && o->activeInHierarchy() ? "true" : "false";
    if (q == "self-active") return o && o->activeSelf() ? "true" : "false";
    if (!o) return "(missing " + unq(w[i + 1]) + ")";
    if (q == "tag") return o->tag();
    if (q == "x") return formatNumber(o->position().x);
    if (q == "y") return formatNumber(o->position().y);
    if (q == "children") return std::to_string(o->children().size());
    if (q == "text") {
      auto* t = o->get<Text>();
      return t ? t->text : "(no text)";
    }
    if (q == "color") {
      if (auto* t = o->get<Text>()) return colorText(t->color);
      if (auto* im = o->get<Image>()) return colorText(im->color);
      if (auto* s = o->get<Sprite>()) return colorText(s->color);
      return "(no colour)";
    }
    if (q == "anim") {
      auto* a = o->get<AnimationPlayer>();
      return a ? a->state : "(no animation player)";
    }
    if (q == "audio") {
      auto* a = o->get<AudioSource>();
      return a ? a->stateName() : "(no audio source)";
    }
    if (q == "enabled") {
      Component* c = o->componentByType(unq(w[i + 2]));
      return c ? (c->enabled() ? "true" : "false") : "(no " + unq(w[i + 2]) + ")";
    }
    if (q == "field") {
      const std::string cf = unq(w[i + 2]);
      const auto dot = cf.rfind('.');
      Component* c = o->componentByType(cf.substr(0, dot));
      if (!c) return "(no " + cf.substr(0, dot) + ")";
      const FieldInfo* f = c->classInfo().field(cf.substr(dot + 1));
      return f ? valueText(f->get(*c)) : "(no field " + cf + ")";
    }
    return "";
  }

  static bool holds(const std::string& got, const std::string& op, const std::string& want) {
    double a, b;
    const bool numeric = parseNumber(got, a) && parseNumber(want, b);
    if (numeric) {
      if (op == "==") return a == b;
      if (op == "!=") return a != b;
      if (op == "<") return a < b;
      if (op == "<=") return a <= b;
      if (op == ">") return a > b;
      if (op == ">=") return a >= b;
      return std::fabs(a - b) <= 0.01 + 1e-9;
    }
    if (op == "==" || op == "~=") return got == want;
    if (op == "!=") return got != want;
    return false;
  }

  // Returns whether it held; reports a failure only when `quiet` is false.
  bool expect(const std::vector<std::string>& w, std::size_t i, bool quiet, std::string* gotOut = nullptr) {
    const int arity = queryArity().at(unq(w[i]));
    const std::string got = query(w, i);
    const std::string& op = w[i + 1 + static_cast<std::size_t>(arity)];
    const std::string want = unq(w[i + 2 + static_cast<std::size_t>(arity)]);
    const bool ok = holds(got, op, want);
    if (gotOut) *gotOut = got;
    if (!quiet) {
      if (ok) ++passed_;
      else fail("expected " + describe(w, i) + " " + op + " \"" + want + "\", got \"" + got + "\"");
    }
    return ok;
  }

  static std::string describe(const std::vector<std::string>& w, std::size_t i) {
    std::string s = unq(w[i]);
    for (int a = 0; a < queryArity().at(unq(w[i])); ++a) s += " " + unq(w[i + 1 + static_cast<std::size_t>(a)]);
    return s;
  }

  void until(const std::vector<std::string>& w) {
    const int arity = queryArity().at(unq(w[1]));
    const std::size_t end = 4 + static_cast<std::size_t>(arity);
    const double limit = end < w.size() ? std::stod(w[end + 1]) : 300.0;
    const long maxFrames = std::lround(limit * opts_.fps);
    std::string got;
    for (long f = 0;; ++f) {
      if (expect(w, 1, true, &got)) {
        ++passed_;
        return;
      }
      if (f >= maxFrames) break;
      frames(1);
    }
    fail("until " + describe(w, 1) + " " + w[2 + static_cast<std::size_t>(arity)] + " \"" +
         unq(w[3 + static_cast<std::size_t>(arity)]) + "\" did not hold within " + formatNumber(static_cast<float>(limit)) +
         " s; last value \"" + got + "\"");
  }

  void expectLog(const std::string& text) {
    const auto& lines = game().log.texts();
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].find(text) != std::string::npos) {
        ++passed_;
        return;
      }
    fail("no log line containing \"" + text + "\" was written");
  }

  void writeDump(const std::string& path) {
    std::ofstream f(path);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << dumpState(world()) << "\n";
  }

  void screenshot(const std::string& path) {
    if (!shot_) throw std::runtime_error("this build cannot draw screenshots (no desktop front end)");
    const std::string e = shot_(world(), path);
    if (!e.empty()) throw std::runtime_error(e);
  }

  const RunnerOptions& opts_;
  std::ostream& out_;
  std::ostream& err_;
  const ScreenshotFn& shot_;
  std::string file_;
  std::unique_ptr<Game> game_;
  const ScriptLine* line_ = nullptr;
  int passed_ = 0, failed_ = 0;
};

}  // namespace

std::string dumpState(World& world) {
  json d;
  d["scene"] = world.sceneName();
  d["frame"] = world.frameCount();
  d["timeScale"] = world.timeScale();
  json statics = json::object();
  for (const auto& s : Registry::instance().statics()) statics[s.name] = valueJson(s.get());
  d["statics"] = statics;
  json store = json::object();
  for (const auto& [k, v] : world.store().values()) store[k] = v;
  d["store"] = store;
  json objects = json::array();
  for (GameObject* o : world.objects()) {
    json j;
    j["id"] = o->id();
    j["name"] = o->name();
    j["tag"] = o->tag();
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    const Vec3 p = o->position();
    j["position"] = valueJson(p);
    j["parent"] = o->parent() ? json(o->parent()->id()) : json(nullptr);
    j["persistent"] = o->root()->persistent();
    json comps = json::array();
    for (const auto& c : o->components()) {
      if (c->removed()) continue;
      json cj;
      cj["type"] = c->typeName();
      cj["enabled"] = c->enabled();
      if (auto* col = dynamic_cast<const Collider*>(c.get())) cj["trigger"] = col->trigger;
      if (auto* t = dynamic_cast<const Text*>(c.get())) {
        cj["text"] = t->text;
        cj["color"] = valueJson(t->color);
      }
      if (auto* a = dynamic_cast<const AnimationPlayer*>(c.get())) cj["state"] = a->state;
      if (auto* a = dynamic_cast<const AudioSource*>(c.get())) cj["state"] = a->stateName();
      json fields = json::object();
      for (const auto& f : c->classInfo().fields) fields[f.name] = valueJson(f.get(*c));
      cj["fields"] = fields;
      comps.push_back(cj);
    }
    j["components"] = comps;
    objects.push_back(j);
  }
  d["objects"] = objects;
  json calls = json::array();
  for (const auto& c : world.pendingCalls())
    calls.push_back({{"object", c.behaviour->object().id()}, {"class", c.behaviour->typeName()}, {"op", c.op},
                     {"in", valueJson(static_cast<float>(c.in))}});
  d["calls"] = calls;
  d["log"] = world.log().texts();
  return d.dump(1);
}

int runHeadless(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot) {
  std::string text = opts.scriptText;
  std::string file = "script";
  if (opts.script) {
    file = *opts.script;
    if (*opts.script == "-") {
      file = "stdin";
      std::stringstream ss;
      ss << std::cin.rdbuf();
      text = ss.str();
    } else {
      std::ifstream in(*opts.script);
      if (!in) {
        err << *opts.script << ": cannot open the script\n";
        return 2;
      }
      std::stringstream ss;
      ss << in.rdbuf();
      text = ss.str();
    }
  }
  try {
    const auto lines = parseScript(text, file);
    Run run(opts, out, err, shot, file);
    return run.execute(lines);
  } catch (const ScriptError& e) {
    err << e.what() << "\n";
  } catch (const SceneError& e) {
    err << e.what() << "\n";
  } catch (const std::exception& e) {
    // --dump and --screenshot run after the script: a file that cannot be
    // written there is a bad command line.
    err << "goblin-floor: " << e.what() << "\n";
  }
  return 2;
}

}  // namespace gf
