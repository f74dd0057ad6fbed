/*
 * Runs a game from a text script without a window and reports what passed and failed. The parser
 * checks the script line by line before the game starts and stores the numbers and points it read,
 * so the running part can index words without checking them again. That part feeds pointer and key
 * input to the world, ticks frames of a fixed length and compares queried values with the expected
 * ones. A failed expectation is counted and the run goes on, while a script or scene error ends it
 * with exit code 2. The state of the world can also be written out as JSON.
 */
#include "app/runner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/view.h"
#include "app/whole_file.h"
#include "platform/format.h"
#include "platform/registry.h"
#include "platform/text_file.h"
#include "platform/world.h"

namespace gf {

using json = nlohmann::ordered_json;

namespace {

using Words = std::vector<ScriptWord>;

// Cuts one line into words. A # ends the line only where a word would begin, so a#b is one word.
// Inside quotes a backslash takes the next character as it is: \" gives a quote and \n gives the
// letter n. An empty quoted string still makes a word.
Words splitWords(const std::string& text, const std::string& where) {
  Words words;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == '#') break;
    ScriptWord w;
    if (c == '"') {
      w.quoted = true;
      ++i;
      bool closed = false;
      while (i < text.size()) {
        if (text[i] == '\\' && i + 1 < text.size()) {
          w.text += text[i + 1];
          i += 2;
          continue;
        }
        if (text[i] == '"') {
          closed = true;
          ++i;
          break;
        }
        w.text += text[i++];
      }
      if (!closed) throw ScriptError(where + ": a quoted string is not closed");
      // No space is needed after the closing quote: "a"b gives the quoted word a and the plain
      // word b.
      words.push_back(std::move(w));
      continue;
    }
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') w.text += text[i++];
    words.push_back(std::move(w));
  }
  return words;
}

// An unquoted word: a keyword of the script.
bool is(const ScriptWord& w, std::string_view keyword) { return !w.quoted && w.text == keyword; }

// The number of arguments each query takes. checkExpectation() and parts() both find the operator
// from it, so a new query needs an entry here as well as a branch in query().
const std::map<std::string, int>& queryArity() {
  static const std::map<std::string, int> q = {
      {"scene", 0},  {"loading", 0},   {"timescale", 0}, {"frame", 0},       {"static", 1},
      {"store", 1},  {"count", 1},     {"tag", 1},       {"active", 1},      {"self-active", 1},
      {"x", 1},      {"y", 1},         {"text", 1},      {"color", 1},       {"anim", 1},
      {"audio", 1},  {"children", 1},  {"screen", 1},    {"enabled", 2},   {"field", 2}};
  return q;
}

const std::set<std::string>& operators() {
  static const std::set<std::string> o = {"==", "!=", "<", "<=", ">", ">=", "~="};
  return o;
}

// "world:X,Y": a point of the world, each coordinate a decimal number.
std::optional<Vec3> worldPoint(const std::string& s) {
  if (s.rfind("world:", 0) != 0) return std::nullopt;
  const std::string_view xy = std::string_view(s).substr(6);
  const auto comma = xy.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto x = parseDecimal(xy.substr(0, comma)), y = parseDecimal(xy.substr(comma + 1));
  if (!x || !y || std::abs(*x) > kMaxScriptCoordinate || std::abs(*y) > kMaxScriptCoordinate) return std::nullopt;
  return Vec3{static_cast<float>(*x), static_cast<float>(*y), 0};
}

// A prefix alone is no selector: "name:" is refused and "name:A" accepted. Quoted words count too,
// so that a name with spaces can be written as "name:Big Door".
bool isSelector(const ScriptWord& w, bool allowWorld) {
  for (const char* p : {"name:", "newest:", "tag:", "path:"})
    if (w.text.rfind(p, 0) == 0 && w.text.size() > std::string(p).size()) return true;
  return allowWorld && worldPoint(w.text);
}

// A count of frames (or a seed) up to `max`.
std::optional<std::uint64_t> whole(const ScriptWord& w, std::uint64_t lo, std::uint64_t max) {
  const auto n = parseWhole(w.text);
  // Both bounds are included, and a number in quotes is text, not a count.
  if (w.quoted || !n || *n < lo || *n > max) return std::nullopt;
  return n;
}

std::optional<double> seconds(const ScriptWord& w) {
  const auto s = parseDecimal(w.text);
  if (w.quoted || !s || *s < 0 || *s > kMaxScriptSeconds) return std::nullopt;
  return s;
}

// Checks "QUERY ARGS... OP VALUE" starting at word i; returns the index after it.
std::size_t checkExpectation(const Words& w, std::size_t i, const std::string& where, ScriptLine& line) {
  if (i >= w.size()) throw ScriptError(where + ": a query is missing");
  auto q = queryArity().find(w[i].text);
  if (q == queryArity().end()) {
    std::string known;
    for (auto& [k, v] : queryArity()) known += (known.empty() ? "" : ", ") + k;
    throw ScriptError(where + ": unknown query '" + w[i].text + "' (queries: " + known + ")");
  }
  const std::string name = q->first;
  ++i;
  // Leaves i at the operator. The static check after the loop relies on this: it finds the query's
  // one argument at i - 1.
  for (int a = 0; a < q->second; ++a, ++i) {
    if (i >= w.size()) throw ScriptError(where + ": query '" + name + "' needs " + std::to_string(q->second) + " argument(s)");
    // The first argument names an object except for these three, which take a CLASS.FIELD, a key
    // of the store and a tag.
    const bool selectorArg = a == 0 && name != "static" && name != "store" && name != "count";
    if (selectorArg && !isSelector(w[i], false))
      throw ScriptError(where + ": '" + w[i].text + "' is not a selector (name:NAME, newest:NAME, tag:TAG or path:A/B)");
    if ((name == "static" || (name == "field" && a == 1)) && w[i].text.find('.') == std::string::npos)
      throw ScriptError(where + ": write CLASS.FIELD, not '" + w[i].text + "'");
  }
  // A misspelt static stops the script before anything runs, whereas a component or field that
  // does not exist shows only when query() looks for it.
  if (name == "static" && !Registry::instance().findStatic(w[i - 1].text))
    throw ScriptError(where + ": no static named '" + w[i - 1].text + "'");
  if (i >= w.size() || w[i].quoted || !operators().count(w[i].text))
    throw ScriptError(where + ": expected an operator (==, !=, <, <=, >, >=, ~=) after the query");
  if (i + 1 >= w.size()) throw ScriptError(where + ": a value to compare with is missing");
  const ScriptWord& value = w[i + 1];
  // Only an unquoted value can become a number, and holds() compares as numbers just when this is
  // set. So 5 is a number and "5" is text.
  if (!value.quoted) line.number = parseDecimal(value.text);
  const std::string& op = w[i].text;
  if (!line.number && op != "==" && op != "!=" && op != "~=")
    throw ScriptError(where + ": '" + op + "' compares numbers, and '" + value.text + "' is " +
                      (value.quoted ? "quoted text" : "not a number"));
  // In "expect count Enemy == 3" the query is word 1 and the operator word 3, so this returns 5,
  // the number of words. Callers compare the result with the size to notice words left over.
  return i + 2;
}

}  // namespace

// Turns the text into checked lines and throws ScriptError, with file and line number, at the
// first bad one. Blank and comment lines are left out but still counted, so the numbers match the
// file. Each line returned has at least one word.
std::vector<ScriptLine> parseScript(const std::string& text, const std::string& file) {
  std::vector<ScriptLine> out;
  std::istringstream in(text);
  std::string raw;
  int n = 0;
  while (std::getline(in, raw)) {
    ++n;
    // A byte-order mark, as an editor may write one: not part of the first word.
    if (n == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
    const std::string where = file + ":" + std::to_string(n);
    ScriptLine line;
    line.line = n;
    line.words = splitWords(raw, where);
    line.text = raw;
    Words& w = line.words;
    if (w.empty()) continue;
    const std::string cmd = w[0].text;
    auto need = [&](bool ok, const std::string& usage) {
      if (!ok) throw ScriptError(where + ": usage: " + usage);
    };
    // Reads a count into the line; false when the word is not one.
    auto count = [&](std::size_t k, std::uint64_t lo) {
      // A missing word reads as no count, so this may be called without checking the size first.
      const auto c = k < w.size() ? whole(w[k], lo, kMaxScriptFrames) : std::nullopt;
      if (c) line.count = *c;
      return c.has_value();
    };
    auto point = [&](std::size_t k) {
      // Keeps the world point in the word for pointOf(), which turns it into a screen position
      // only when the line runs, with the camera as it is then. The word must exist: the
      // conditions below test the size before they call this.
      w[k].point = worldPoint(w[k].text);
      return w[k].point || isSelector(w[k], false);
    };
    const std::string frameRange = " (N a whole number up to " + std::to_string(kMaxScriptFrames) + ")";
    const std::string secondsRange = " (S a number of seconds from 0 to " + formatNumber(static_cast<int>(kMaxScriptSeconds)) + ")";
    if (cmd == "load") need(w.size() == 2, "load NAME");
    else if (cmd == "start") need(w.size() == 1, "start");
    else if (cmd == "frames") need(w.size() == 2 && count(1, 0), "frames N" + frameRange);
    else if (cmd == "seconds") {
      const auto s = w.size() == 2 ? seconds(w[1]) : std::nullopt;
      need(s.has_value(), "seconds S" + secondsRange);
      line.seconds = *s;
    } else if (cmd == "click") need(w.size() == 2, "click OPERATION | click SELECTOR");
    else if (cmd == "press") need(w.size() == 2 && point(1), "press SELECTOR");
    else if (cmd == "move") {
      need((w.size() == 2 || (w.size() == 4 && is(w[2], "frames") && count(3, 1))) && point(1),
           "move SELECTOR [frames N]" + frameRange);
      // Without a frame count the pointer jumps to its target in one frame. A written count starts
      // at 1, because move() does nothing for 0.
      if (w.size() == 2) line.count = 1;
    } else if (cmd == "release") need(w.size() == 1, "release");
    else if (cmd == "key") need(w.size() == 1, "key");
    else if (cmd == "drag") {
      // The default must be set before the check, since count(5, 1) overwrites it when "frames N"
      // is given.
      line.count = 10;
      need((w.size() == 4 || (w.size() == 6 && is(w[4], "frames") && count(5, 1))) && point(1) && is(w[2], "to") &&
               point(3),
           "drag SELECTOR to SELECTOR [frames N]" + frameRange);
    } else if (cmd == "expect") {
      // "log" is not in the table of queries, so this form has to be recognised before
      // checkExpectation() refuses it.
      if (!(w.size() == 3 && is(w[1], "log")))
        need(checkExpectation(w, 1, where, line) == w.size(), "expect QUERY OP VALUE | expect log \"TEXT\"");
    } else if (cmd == "until") {
      const std::size_t end = checkExpectation(w, 1, where, line);
      // The longest wait, in seconds of frame time, when no "within" is given.
      line.seconds = 300;
      const bool within = end + 2 == w.size() && is(w[end], "within");
      const auto s = within ? seconds(w[end + 1]) : std::nullopt;
      // Either nothing follows the value or a valid "within S" does. The seconds are read only
      // when exactly those two words are left, so other endings fail here.
      need(end == w.size() || s, "until QUERY OP VALUE [within S]" + secondsRange);
      if (s) line.seconds = *s;
    } else if (cmd == "dump") need(w.size() == 2, "dump FILE");
    else if (cmd == "screenshot") {
      // The two arms have different types, so the result is a temporary string, which this
      // reference keeps alive to the end of the block.
      const std::string& f = w.size() >= 2 ? w[1].text : "";
      const auto pw = w.size() == 4 ? whole(w[2], 16, kMaxShotWidth) : std::nullopt;
      const auto ph = w.size() == 4 ? whole(w[3], 16, kMaxShotHeight) : std::nullopt;
      // Without W and H only the file name is checked. It must be longer than its ending, so
      // ".png" alone is refused.
      need((w.size() == 2 || (pw && ph)) && f.size() > 4 && f.substr(f.size() - 4) == ".png",
           "screenshot FILE.png [W H] (W from 16 to " + std::to_string(kMaxShotWidth) + ", H from 16 to " +
               std::to_string(kMaxShotHeight) + " pixels)");
      // When no size is given the line's own stays as it was, and command() takes the window's
      // size for a width of 0.
      if (pw) {
        line.shotW = static_cast<int>(*pw);
        line.shotH = static_cast<int>(*ph);
      }
    } else if (cmd == "window") {
      const auto pw = w.size() == 3 ? whole(w[1], 16, kMaxShotWidth) : std::nullopt;
      const auto ph = w.size() == 3 ? whole(w[2], 16, kMaxShotHeight) : std::nullopt;
      need(pw && ph, "window W H (the window's size in points, W from 16 to " + std::to_string(kMaxShotWidth) +
                         ", H from 16 to " + std::to_string(kMaxShotHeight) + ")");
      line.shotW = static_cast<int>(*pw);
      line.shotH = static_cast<int>(*ph);
    } else if (cmd == "seed") {
      const auto seed = w.size() == 2 ? whole(w[1], 0, kMaxSeed) : std::nullopt;
      need(seed.has_value(), "seed N (N a whole number from 0 to " + std::to_string(kMaxSeed) + ")");
      // The seed travels in the field that other commands use for frames.
      line.count = *seed;
    } else
      throw ScriptError(where + ": unknown command '" + cmd +
                        "' (load, start, frames, seconds, click, press, move, release, key, drag, expect, until, "
                        "dump, screenshot, window, seed)");
    out.push_back(std::move(line));
  }
  return out;
}

namespace {

// Colours are always written with two decimals. As text they compare exactly, so a script has to
// write 1.00,0.50,0.00,1.00 and not 1,0.5,0,1.
std::string colorText(Color c) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.2f,%.2f,%.2f,%.2f", static_cast<double>(c.r), static_cast<double>(c.g),
                static_cast<double>(c.b), static_cast<double>(c.a));
  return buf;
}

// The text that expectations compare with. An object reference shows its name, or "null" when it
// points at nothing, and lists are joined with commas and no spaces. An empty list and an unset
// value both give the empty string.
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

// The same values for the dump, with their JSON types kept. References become object ids here,
// because several objects may share a name. A float that is not finite is written as text, since
// JSON has no number for it.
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
      // The braces hold pairs that each begin with a string, which nlohmann::json takes as an
      // object and not as nested arrays.
      for (auto& x : b) a.push_back({{"target", (*this)(x.target)}, {"class", x.className}, {"op", x.op}});
      return a;
    }
    json operator()(const std::vector<std::string>& l) const { return l; }
  };
  return std::visit(V{}, v);
}

// Walks a path such as A/B from a root object down through its children. Empty segments are
// skipped, so /A//B is the same path, and a path of slashes alone gives null. The first root named
// A decides: if it has no child B, a second root A is not tried.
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

// Finds the object that a selector names, or null. A world: word names no object and ends at null
// here; pointOf() handles it before it would call this.
GameObject* select(World& w, const ScriptWord& sel) {
  const std::string& s = sel.text;
  if (s.rfind("name:", 0) == 0) return w.findAny(s.substr(5));
  if (s.rfind("newest:", 0) == 0) {
    // The last made of that name: the clone of a template that clones itself.
    const std::string_view name = std::string_view(s).substr(7);
    const auto& all = w.objects();
    // Searches from the back of the world's list, so the last object of that name that is not
    // destroyed is found first.
    const auto it =
        std::find_if(all.rbegin(), all.rend(), [&](const GameObject* o) { return !o->destroyed() && o->name() == name; });
    return it == all.rend() ? nullptr : *it;
  }
  if (s.rfind("tag:", 0) == 0) return w.firstWithTag(s.substr(4));
  if (s.rfind("path:", 0) == 0) return byPath(w, s.substr(5));
  return nullptr;
}

}  // namespace

// Takes a selector or the name of an operation. A selector gives its object as it is, button or
// not. An operation gives the first object whose button is enabled, pressable, active in the scene
// and bound to it.
GameObject* clickTarget(World& world, const std::string& what) {
  ScriptWord word;
  word.text = what;
  if (isSelector(word, false)) return select(world, word);
  for (auto* o : world.objects()) {
    auto* b = o->get<Button>();
    if (!b || !b->enabled() || !b->pressable || !o->activeInHierarchy() || o->destroyed()) continue;
    for (const auto& bind : b->bindings)
      if (bind.op == what) return o;
  }
  return nullptr;
}

// One run: its game, the counts of passes and failures, and the line in progress. begin() makes
// the game and must come before all else; then run() takes the lines in order and finish() closes
// the run.
class ScriptRun::Impl {
 public:
  Impl(const RunnerOptions& o, std::ostream& out, std::ostream& err, const ScreenshotFn& shot, std::string file)
      : opts_(o), out_(out), err_(err), shot_(shot), file_(std::move(file)) {}

  // A script that begins with `load` starts from that scene alone, as
  // --scene would: the first scene's persistent objects are not there.
  void begin(bool startEmpty) {
    GameOptions game = opts_.game;
    // A scene given in the options wins: the game then starts there, even if the script begins
    // with a load of its own.
    game.startEmpty = !game.scene && startEmpty;
    game_ = std::make_unique<Game>(game, progressFileIn(opts_.saveDir));
    tellNotices();
  }

  // What the player must know (a save that failed) on the terminal, when it happens.
  void tellNotices() {
    for (const std::string& w : game_->freshNotices()) err_ << "goblin-floor: " << w << "\n";
  }

  void run(const ScriptLine& l) {
    // where() reads this, so messages written while the line runs carry its number. Afterwards it
    // is null again, and finish() reports without a line.
    line_ = &l;
    command(l);
    tellNotices();
    // The program ends here, as it would for the player.
    if (world().quitRequested()) out_ << where() << ": the game quit; the lines after it do not run\n";
    line_ = nullptr;
  }

  // The order matters: the extra frames run first so that the dump and the picture show the state
  // after them, and the summary comes last. Returns 1 if anything failed and 0 otherwise; an
  // output that cannot be written throws instead.
  int finish() {
    frames(static_cast<std::uint64_t>(opts_.frames));
    if (opts_.dump) writeDump(*opts_.dump);
    if (opts_.screenshot) screenshot(*opts_.screenshot, windowW_, windowH_);
    // The last save now, so that a failure is told before the summary.
    game_->store.save();
    tellNotices();
    out_ << passed_ << " passed, " << failed_ << " failed\n";
    return failed_ ? 1 : 0;
  }

  Game& game() { return *game_; }
  int failed() const { return failed_; }

 private:
  World& world() { return *game_->world; }
  float frameTime() const { return 1.0f / static_cast<float>(opts_.fps); }
  std::string where() const { return line_ ? file_ + ":" + std::to_string(line_->line) : file_; }

  void frames(std::uint64_t n) {
    // The quit request is tested before each tick, so a game that quits in the middle gets no more
    // frames.
    for (std::uint64_t i = 0; i < n && !world().quitRequested(); ++i) game().tick(frameTime());
  }

  // The frames that S seconds of frame time take.
  std::uint64_t framesIn(double seconds) const {
    // Rounds to the nearest frame: at 60 frames a second, 0.5 s is 30 frames, 0.01 s is 1 and
    // 0.008 s is none.
    return static_cast<std::uint64_t>(std::llround(seconds * opts_.fps));
  }

  // Counts and reports a failure without throwing, so the lines after it still run.
  void fail(const std::string& msg) {
    ++failed_;
    err_ << escapeText(shortenWords(where() + ": " + msg)) << "\n";
  }

  Vec3 pointOf(const ScriptWord& sel) {
    if (sel.point) return world().camera().worldToScreen(*sel.point);
    GameObject* o = select(world(), sel);
    // Not a ScriptError on purpose of the catch blocks in command(): there a plain exception
    // becomes a counted failure, and the run goes on.
    if (!o) throw std::runtime_error("no object for " + sel.text);
    return world().screenPositionOf(*o);
  }

  void command(const ScriptLine& l) {
    const std::vector<ScriptWord>& w = l.words;
    const std::string& cmd = w[0].text;
    // Errors split in two here. A SceneError or ScriptError passes through and ends the run with
    // exit code 2; other standard exceptions count as a failure of this line alone.
    try {
      if (cmd == "load") {
        if (!world().scenes().pathOf(w[1].text))
          throw ScriptError(where() + ": load: there is no scene named '" + w[1].text + "'");
        world().loadSceneNow(w[1].text);
      }
      else if (cmd == "start") {
        game().restart(std::nullopt);
        // A size given earlier by "window" is told again after the restart, so the layout and the
        // touch reach still follow it.
        if (windowed_) window(windowW_, windowH_);
      }
      else if (cmd == "frames") frames(l.count);
      else if (cmd == "seconds") frames(framesIn(l.seconds));
      else if (cmd == "click") click(w[1]);
      else if (cmd == "press") {
        const Vec3 p = pointOf(w[1]);
        world().input().pointerDown(p.x, p.y);
        // A tick follows each input, so that the game handles the press before the next line
        // changes the pointer again.
        frames(1);
      } else if (cmd == "move") move(w[1], l.count);
      else if (cmd == "release") {
        const Vec3 p = world().input().screen();
        world().input().pointerUp(p.x, p.y);
        frames(1);
      } else if (cmd == "key") {
        world().input().keyDown();
        frames(1);
      } else if (cmd == "drag") {
        const Vec3 p = pointOf(w[1]);
        world().input().pointerDown(p.x, p.y);
        frames(1);
        move(w[3], l.count);
        // Releases where the pointer really ended. Asking for the target's position again could
        // give another place if it moved during the drag.
        const Vec3 q = world().input().screen();
        world().input().pointerUp(q.x, q.y);
        frames(1);
      } else if (cmd == "expect") {
        if (w.size() == 3 && is(w[1], "log")) expectLog(w[2].text);
        else expect(l, false);
      } else if (cmd == "until") until(l);
      else if (cmd == "dump") writeDump(w[1].text);
      else if (cmd == "screenshot") screenshot(w[1].text, l.shotW ? l.shotW : windowW_, l.shotW ? l.shotH : windowH_);
      else if (cmd == "window") window(l.shotW, l.shotH);
      else if (cmd == "seed") world().random().reseed(l.count);
    } catch (const SceneError&) {
      throw;
    } catch (const ScriptError&) {
      throw;
    } catch (const std::exception& e) {
      fail(cmd + ": " + e.what());
    }
  }

  // Moves in a straight line from the pointer's present place, one step a frame. The target's
  // position is taken once, before the first step, so an object that moves meanwhile is not
  // followed. From 0 to 100 in 4 frames the steps are 25, 50, 75 and 100.
  void move(const ScriptWord& sel, std::uint64_t n) {
    const Vec3 from = world().input().screen();
    const Vec3 to = pointOf(sel);
    for (std::uint64_t i = 1; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n);
      world().input().pointerMove(from.x + (to.x - from.x) * u, from.y + (to.y - from.y) * u);
      frames(1);
    }
  }

  // Presses and releases at one point, with a frame after each. The point is taken before the
  // press, so the release stays there even if the object moves in between.
  void click(const ScriptWord& what) {
    GameObject* target = clickTarget(world(), what.text);
    // Separates the two reasons for finding nothing: no button is bound to that operation, or the
    // selector matches no object.
    if (!target && !isSelector(what, false)) {
      fail("click: no visible pressable button is bound to '" + what.text + "'");
      return;
    }
    if (!target) {
      fail("click: no object for " + what.text);
      return;
    }
    const Vec3 p = world().screenPositionOf(*target);
    world().input().pointerDown(p.x, p.y);
    frames(1);
    world().input().pointerUp(p.x, p.y);
    frames(1);
  }

  // The query's value as text.
  std::string query(const std::vector<ScriptWord>& w, std::size_t i) {
    const std::string& q = w[i].text;
    World& wd = world();
    if (q == "scene") return wd.sceneName();
    if (q == "loading") return wd.loadingName();
    if (q == "timescale") return formatNumber(wd.timeScale());
    if (q == "frame") return std::to_string(wd.frameCount());
    if (q == "static") {
      const StaticInfo* s = Registry::instance().findStatic(w[i + 1].text);
      // Brackets mark an answer that is a reason and not a value; the other queries below do the
      // same.
      return s ? valueText(s->get()) : "(no such static)";
    }
    if (q == "store") return std::to_string(game().store.get(w[i + 1].text, 0));
    if (q == "count") return std::to_string(wd.findAllWithTag(w[i + 1].text).size());
    GameObject* o = select(wd, w[i + 1]);
    // These two come before the test for a missing object, so one that is not found reads as
    // "false" and a script can expect that something is gone.
    if (q == "active") return o && o->activeInHierarchy() ? "true" : "false";
    if (q == "self-active") return o && o->activeSelf() ? "true" : "false";
    // The reason becomes the value got, and the failure message shows it. Compared with a number,
    // no operator holds on it, not even !=; compared with text, != does.
    if (!o) return "(missing " + w[i + 1].text + ")";
    if (q == "tag") return o->tag();
    if (q == "x") return formatNumber(o->position().x);
    if (q == "y") return formatNumber(o->position().y);
    if (q == "children") return std::to_string(o->children().size());
    if (q == "screen") {
      const Vec3 p = wd.screenPositionOf(*o);
      return formatNumber(p.x) + "," + formatNumber(p.y);
    }
    if (q == "text") {
      auto* t = o->get<Text>();
      return t ? t->text : "(no text)";
    }
    if (q == "color") {
      // With several of these on one object, the text's colour wins over the image's, and the
      // image's over the sprite's.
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
      Component* c = o->componentByType(w[i + 2].text);
      return c ? (c->enabled() ? "true" : "false") : "(no " + w[i + 2].text + ")";
    }
    if (q == "field") {
      const std::string& cf = w[i + 2].text;
      // Splits at the last dot, so A.B.C means field C of class A.B. The parser has made sure that
      // there is a dot.
      const auto dot = cf.rfind('.');
      Component* c = o->componentByType(cf.substr(0, dot));
      if (!c) return "(no " + cf.substr(0, dot) + ")";
      const FieldInfo* f = c->classInfo().field(cf.substr(dot + 1));
      return f ? valueText(f->get(*c)) : "(no field " + cf + ")";
    }
    return "";
  }

  // An unquoted number compares as a number, with a value that reads as
  // one; anything else compares as exact text.
  static bool holds(const std::string& got, const std::string& op, const std::string& want,
                    std::optional<double> number) {
    if (number) {
      const auto a = parseDecimal(got);
      // A value that does not read as a number fails under each operator here, != included.
      if (!a) return false;
      const double b = *number;
      if (op == "==") return *a == b;
      if (op == "!=") return *a != b;
      if (op == "<") return *a < b;
      if (op == "<=") return *a <= b;
      if (op == ">") return *a > b;
      if (op == ">=") return *a >= b;
      // The small extra lets a difference of 0.01 pass despite binary rounding: 1.01 - 1 comes out
      // slightly above 0.01.
      return std::fabs(*a - b) <= 0.01 + 1e-9;
    }
    if (op == "!=") return got != want;
    return got == want;  // == and ~=: the parser lets no other operator compare text
  }

  // The words of an expectation: the query at 1, then its arguments, the
  // operator and the value.
  struct Parts {
    std::size_t query, op, value;
  };
  // Finds the words again from the query's arity. In "expect count Enemy == 3" the arity is 1, so
  // the operator is word 3 and the value word 4. The lookup cannot miss, as the parser accepted
  // only queries from the same table.
  static Parts parts(const ScriptLine& l) {
    const auto arity = static_cast<std::size_t>(queryArity().at(l.words[1].text));
    return {1, 2 + arity, 3 + arity};
  }

  // Returns whether it held; reports a failure only when `quiet` is false.
  bool expect(const ScriptLine& l, bool quiet, std::string* gotOut = nullptr) {
    const Parts p = parts(l);
    const std::string got = query(l.words, p.query);
    const std::string& op = l.words[p.op].text;
    const std::string& want = l.words[p.value].text;
    const bool ok = holds(got, op, want, l.number);
    // until() checks quietly and needs the last value for its own message.
    if (gotOut) *gotOut = got;
    if (!quiet) {
      if (ok) ++passed_;
      else fail("expected " + describe(l) + " " + op + " \"" + want + "\", got \"" + got + "\"");
    }
    return ok;
  }

  // The query and its arguments as the script has them, such as "count Enemy", for messages.
  static std::string describe(const ScriptLine& l) {
    const Parts p = parts(l);
    std::string s = l.words[p.query].text;
    for (std::size_t a = p.query + 1; a < p.op; ++a) s += " " + l.words[a].text;
    return s;
  }

  // Looks before the first frame, so a condition that holds already costs no time. A limit of 1 s
  // at 60 frames a second gives up to 60 frames and 61 looks. However many looks it takes, the
  // line counts as one pass or one failure.
  void until(const ScriptLine& l) {
    const std::uint64_t maxFrames = framesIn(l.seconds);
    std::string got;
    for (std::uint64_t f = 0;; ++f) {
      if (expect(l, true, &got)) {
        ++passed_;
        return;
      }
      if (f >= maxFrames) break;
      frames(1);
    }
    const Parts p = parts(l);
    fail("until " + describe(l) + " " + l.words[p.op].text + " \"" + l.words[p.value].text + "\" did not hold within " +
         formatNumber(static_cast<float>(l.seconds)) + " s; last value \"" + got + "\"");
  }

  // Finds the text anywhere inside a line, and looks through the log from its start, so a line
  // written long before this command counts too.
  void expectLog(const std::string& text) {
    const auto& lines = game().log.texts();
    for (std::size_t k = 0; k < lines.size(); ++k)
      if (lines[k].find(text) != std::string::npos) {
        ++passed_;
        return;
      }
    fail("no log line containing \"" + text + "\" was written");
  }

  // Outputs are written whole or not at all; one that cannot be written
  // stops the run with exit 2 and leaves no empty or cut file behind.
  void writeDump(const std::string& path) {
    // replaceFile() returns an empty string when it succeeded. Anything else is the reason, and it
    // ends the run.
    if (const std::string e = replaceFile(path, dumpState(world()) + "\n"); !e.empty()) throw ScriptError(outputError(e));
  }

  // The game in a window of w x h points, as the desktop and the page tell
  // it theirs: its layout, and a finger's reach for the presses that follow.
  void window(int w, int h) {
    // Remembered for later: "start" applies the size again, and a screenshot without a size of its
    // own uses it.
    windowed_ = true;
    windowW_ = w;
    windowH_ = h;
    const WindowView view{w, h, w, h};
    world().setScreen(static_cast<float>(w), static_cast<float>(h));
    world().input().setTouchReach(view.touchReach());
  }

  // What a window of w x h points shows: in that size's layout for the
  // picture, the game's own layout back as it was afterwards.
  void screenshot(const std::string& path, int w, int h) {
    // In a script line this counts as a failure and the run goes on. From finish() there is no
    // such catch, and runHeadless() returns 2.
    if (!shot_) throw std::runtime_error("this build cannot draw screenshots (no desktop front end)");
    // Puts the layout back in its destructor, so that it is restored also when drawing the picture
    // throws.
    struct Layout {
      World& world;
      const bool was;
      Layout(World& wd, int w, int h) : world(wd), was(wd.shortScreen()) {
        wd.setScreen(static_cast<float>(w), static_cast<float>(h));
      }
      ~Layout() { world.setShortScreen(was); }
    } layout(world(), w, h);
    const std::string e = replaceFile(path, [&](int, const std::string& tmp) {
      std::string why = shot_(world(), tmp, w, h);
      // Takes off the beginning that names the temporary file, which the user never asked for:
      // "cannot write TMP: REASON" becomes "REASON".
      if (const std::string own = "cannot write " + tmp + ": "; why.rfind(own, 0) == 0) why.erase(0, own.size());
      return why;
    });
    if (!e.empty()) throw ScriptError(outputError(e));
  }

  // The line that asked for it, or the command line's --dump and --screenshot.
  std::string outputError(const std::string& e) const { return (line_ ? where() : "goblin-floor") + ": " + e; }

  // The options and the screenshot function are copies, but the two streams are references and
  // must outlive the run.
  const RunnerOptions opts_;
  std::ostream& out_;
  std::ostream& err_;
  const ScreenshotFn shot_;
  std::string file_;
  std::unique_ptr<Game> game_;
  const ScriptLine* line_ = nullptr;
  int passed_ = 0, failed_ = 0;
  bool windowed_ = false;  // window W H was given
  int windowW_ = 1280, windowH_ = 720;
};

ScriptRun::ScriptRun(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot,
                     std::string file, bool startEmpty)
    : impl_(std::make_unique<Impl>(opts, out, err, shot, std::move(file))) {
  // The game is made in the constructor, so game(), quit() and run() can rely on it from the
  // start.
  impl_->begin(startEmpty);
}
// Defined here and not in the class because the unique_ptr needs the complete Impl to delete it.
ScriptRun::~ScriptRun() = default;
void ScriptRun::run(const ScriptLine& line) { impl_->run(line); }
bool ScriptRun::quit() { return impl_->game().world->quitRequested(); }
int ScriptRun::failed() const { return impl_->failed(); }
Game& ScriptRun::game() { return impl_->game(); }
int ScriptRun::finish() { return impl_->finish(); }

// Writes the world as JSON with keys in the order they are set here, which keeps two dumps easy to
// compare. Objects refer to each other by id: a parent, a reference field and a pending call all
// point at the "id" of an entry in "objects".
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
    // Both are written because they can differ: an object that is active itself is still inactive
    // in the scene under an inactive parent.
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    const Vec3 p = o->position();
    j["position"] = valueJson(p);
    j["parent"] = o->parent() ? json(o->parent()->id()) : json(nullptr);
    // Asked of the root, so a child shows what holds for the whole tree it belongs to.
    j["persistent"] = o->root()->persistent();
    json comps = json::array();
    for (const auto& c : o->components()) {
      // A removed component may still be in the object's list, and the dump leaves it out.
      if (c->removed()) continue;
      json cj;
      cj["type"] = c->typeName();
      cj["enabled"] = c->enabled();
      if (auto* col = dynamic_cast<const Collider*>(c.get())) cj["trigger"] = col->trigger();
      if (auto* t = dynamic_cast<const Text*>(c.get())) {
        cj["text"] = t->text;
        cj["color"] = valueJson(t->color);
      }
      if (auto* a = dynamic_cast<const AnimationPlayer*>(c.get())) cj["state"] = a->state;
      if (auto* a = dynamic_cast<const AudioSource*>(c.get())) cj["state"] = a->stateName();
      // The fields come from the registered class information, so a newly registered one appears
      // without a change here.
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

namespace {

// The script's text; throws ScriptError naming the file.
std::string scriptText(const std::string& file, std::istream& in) {
  std::string text;
  if (!readAtMost(in, kMaxScriptBytes, text))
    throw ScriptError(file + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
  // A stream that broke off halfway would otherwise pass as a shorter script.
  if (in.bad()) throw ScriptError(file + ": cannot read the script");
  return text;
}

// A script file: a regular one only, opened without blocking. A folder would
// run as an empty script and pass; a pipe with no writer would hold the run
// for good (a pipe goes in as standard input, with --script -).
std::string scriptFile(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) throw ScriptError(file + ": cannot open the script: " + std::strerror(errno));
  struct stat st {};
  // Asks the open descriptor and not the path, so the file that is checked is the one that is
  // read. If fstat itself fails, st is still all zero and the message is the one for a file that
  // is not regular.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    throw ScriptError(file + (S_ISDIR(st.st_mode) ? ": a folder, not a script"
                                                  : ": not a regular file (a pipe goes in with --script -)"));
  }
  std::string text;
  char buf[1 << 16];
  int err = 0;
  // Goes on until the text is over the limit or the file ends. A file of exactly the largest size
  // is thus read to its end and accepted, and a larger one is given up at most one buffer, 64 KiB,
  // past the limit.
  while (text.size() <= kMaxScriptBytes) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal interrupted the read before any data came; this is no error, so it tries again.
    if (n < 0 && errno == EINTR) continue;
    // Kept in a variable because close() below may change errno before the message is made.
    if (n < 0) err = errno;
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (err) throw ScriptError(file + ": cannot read the script: " + std::strerror(err));
  if (text.size() > kMaxScriptBytes)
    throw ScriptError(file + ": the script is larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB");
  return text;
}

}  // namespace

// Runs a whole script and returns the exit code: 0 when everything passed, 1 when an expectation
// or a command failed, 2 when the script, a scene or an output file stopped the run.
int runHeadless(const RunnerOptions& opts, std::ostream& out, std::ostream& err, const ScreenshotFn& shot) {
  std::string text = opts.scriptText;
  std::string file = "script";
  try {
    // "-" reads standard input, another name reads that file, and with no name the text from the
    // options is used under the name "script".
    if (opts.script == "-") {
      file = "stdin";
      text = scriptText(file, std::cin);
    } else if (opts.script) {
      file = *opts.script;
      text = scriptFile(file);
    }
  } catch (const ScriptError& e) {
    err << e.what() << "\n";
    return 2;
  }
  try {
    // The whole script is parsed before the game is made, so a mistake in its last line is told
    // before the first one runs.
    const auto lines = parseScript(text, file);
    // Each parsed line has a word, so front() is valid once the list is known not to be empty.
    ScriptRun run(opts, out, err, shot, file, !lines.empty() && lines.front().words.front().text == "load");
    for (const auto& l : lines) {
      run.run(l);
      // Leaves the loop only: finish() still writes the dump and the summary for a game that has
      // quit, while its extra frames do not run.
      if (run.quit()) break;
    }
    return run.finish();
  } catch (const ScriptError& e) {
    err << e.what() << "\n";
  } catch (const SceneError& e) {
    err << e.what() << "\n";
  } catch (const std::exception& e) {
    // --dump and --screenshot run after the script: a file that cannot be
    // written there is a bad command line.
    err << escapeText("goblin-floor: " + std::string(e.what())) << "\n";
  }
  return 2;
}

}  // namespace gf
