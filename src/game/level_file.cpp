/*
 * Turns the text of a level file into a LevelFile, stopping at the first fault with a
 * gf::SceneError that names the file, line and key path. Reader holds the parsed JSON and checks
 * single values; each read function takes one top-level key and fills its part of the level.
 * readLevelFile checks the top-level keys first, so those functions look theirs up without testing
 * for it. Their order matters: the slots are checked against the floor's cells, and the waiting
 * places need the floor, the slots and the exit door.
 */
#include "game/level_file.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "game/goblins.h"
#include "game/levels.h"
#include "platform/json_text.h"
#include "platform/scene.h"

namespace game {

using json = nlohmann::json;
using Pointer = json::json_pointer;

LevelFile::Cell LevelFile::at(std::int32_t column, std::int32_t row) const {
  // Callers may ask about places beyond the edge, as readSlots does for a door's neighbours, so
  // the bounds are tested before the index is formed.
  if (column < 0 || row < 0 || column >= columns || row >= rows) return Cell::Hole;
  // With 5 columns, column 2 of row 1 is cell 1 * 5 + 2 = 7.
  return cells[static_cast<std::size_t>(row * columns + column)];
}

namespace {

// Far more than any floor or store holds: a bound on what a typo can build.
constexpr std::int64_t kMaxTables = 20;
// Bounds rows and columns alike, so a floor has at most 1600 cells.
constexpr std::size_t kMaxSide = 40;
// Also keeps the conversion of a start anchor to whole columns and rows in readSlots within range.
constexpr double kMaxCoordinate = 1000;

// The value at a key path, with what is needed to say where it is.
class Reader {
 public:
  Reader(std::string path, const std::string& text) : path_(std::move(path)) {
    try {
      doc_ = gf::readJsonText(text);
    } catch (const gf::JsonTextError& e) {
      // The parser is given only the text, so the file's path is added here.
      throw gf::SceneError(path_, e.line, "", "", e.what());
    }
  }

  [[noreturn]] void fail(const Pointer& at, const std::string& what) const {
    // A missing key is reported at the object that lacks it.
    Pointer p = at;
    while (!p.empty() && doc_.line(p) == 0) p = p.parent_pointer();
    throw gf::SceneError(path_, std::max(1, doc_.line(p)), "", keyPath(at), what);
  }

  // For a missing key this throws the JSON library's exception, which has no file or line, so the
  // enclosing object is checked first.
  const json& value(const Pointer& at) const { return doc_.value.at(at); }
  bool has(const Pointer& at) const { return doc_.value.contains(at); }

  // The keys of an object, each known and each required.
  const json& object(const Pointer& at, std::initializer_list<const char*> keys) const {
    if (!has(at) || !value(at).is_object()) fail(at, "expected an object with " + list(keys));
    // Unknown keys come before missing ones: "flor" written for "floor" is reported as unknown at
    // its own line, not as a missing "floor".
    for (const auto& [k, v] : value(at).items())
      if (std::none_of(keys.begin(), keys.end(), [&key = k](const char* known) { return key == known; }))
        fail(at / k, "unknown key (" + list(keys) + ")");
    for (const char* k : keys)
      if (!value(at).contains(k)) fail(at / k, "missing");
    return value(at);
  }

  gf::Vec3 position(const Pointer& at) const {
    const json& v = value(at);
    // The shape is tested before the elements, so v[0] and v[1] exist once this passes.
    if (!v.is_array() || v.size() != 2 || !std::all_of(v.begin(), v.end(), [](const json& e) {
          return e.is_number() && std::abs(e.get<double>()) <= kMaxCoordinate;
        }))
      fail(at, "expected a position [x, y] in grid steps, each from -1000 to 1000");
    return {v[0].get<float>(), v[1].get<float>(), 0};
  }

  std::int32_t count(const Pointer& at) const {
    const json& v = value(at);
    // A number written 3.0 is refused, since the parser holds it as floating point. The range is
    // tested in 64 bits, before the value is narrowed.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > kMaxTables)
      fail(at, "expected a whole number from 0 to " + std::to_string(kMaxTables));
    return v.get<std::int32_t>();
  }

  std::string string(const Pointer& at) const {
    if (!value(at).is_string()) fail(at, "expected a string");
    return value(at).get<std::string>();
  }

  const std::string& path() const { return path_; }

 private:
  static std::string list(std::initializer_list<const char*> keys) {
    std::string out;
    for (const char* k : keys) out += (out.empty() ? "" : ", ") + std::string(k);
    return out;
  }

  // "slots.2.start", as a level designer would name it.
  static std::string keyPath(const Pointer& at) {
    // The pointer reads "/slots/2/start", so its leading slash goes and the others become dots.
    // List indices count from 0: slots.2 is the third slot. The root gives an empty path.
    std::string s = at.to_string();
    if (!s.empty()) s.erase(0, 1);
    std::replace(s.begin(), s.end(), '/', '.');
    return s;
  }

  std::string path_;
  gf::JsonText doc_;
};

// The index is also the goblin's place in LevelFile::homes. Names must match exactly, case
// included; -1 means no such goblin.
int goblinIndex(const std::string& name) {
  for (std::size_t i = 0; i < kGoblins.size(); ++i)
    if (name == kGoblins[i].name) return static_cast<int>(i);
  return -1;
}

std::string goblinList() {
  std::string out;
  for (const GoblinRow& g : kGoblins) out += (out.empty() ? "" : ", ") + std::string(g.name);
  return out;
}

void readChapter(const Reader& r, LevelFile& level) {
  const Pointer at("/chapter");
  level.chapter = r.string(at);
  std::int32_t chapter = 0;
  // Chapters are numbered from 1 and end at the first empty name, which leaves 0 free to mean that
  // nothing matched.
  for (std::int32_t c = 1; !LevelCatalogue::chapterName(c).empty(); ++c)
    if (LevelCatalogue::chapterName(c) == level.chapter) chapter = c;
  if (!chapter)
    r.fail(at, "unknown chapter '" + level.chapter + "' (Taberna, Feria, Castillo)");
  // A level of the catalogue belongs to the chapter the catalogue gives it.
  const std::string scene = std::filesystem::path(r.path()).filename().string();
  // The name ends at the first dot of the file name; without a dot it is the whole file name.
  const std::string name = scene.substr(0, scene.find('.'));
  // A level the catalogue does not list may name any known chapter.
  if (const auto* l = LevelCatalogue::find(name); l && l->chapter != chapter)
    r.fail(at, name + " is a level of " + std::string(LevelCatalogue::chapterName(l->chapter)));
}

// The floor as drawn: the first line is the top row. A place is "." (a grid
// point), " " (a hole), "X" (a point under a fixed obstacle) or "1" to "6"
// (the random obstacle's candidate points, p1 to p6).
void readFloor(const Reader& r, LevelFile& level) {
  const Pointer at("/floor");
  const json& lines = r.value(at);
  if (!lines.is_array() || lines.empty() || lines.size() > kMaxSide)
    r.fail(at, "expected the floor's rows, 1 to " + std::to_string(kMaxSide) + " strings, the top row first");
  level.rows = static_cast<std::int32_t>(lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Pointer lineAt = at / i;
    if (!lines[i].is_string()) r.fail(lineAt, "a row of the floor is a string");
    // The width is counted in bytes, one per place, which suits the marks because all of them are
    // ASCII.
    const auto width = static_cast<std::int32_t>(lines[i].get<std::string>().size());
    if (i == 0) level.columns = width;
    if (width == 0 || width > static_cast<std::int32_t>(kMaxSide))
      r.fail(lineAt, "a row has 1 to " + std::to_string(kMaxSide) + " places");
    if (width != level.columns)
      r.fail(lineAt, "every row has as many places as the first (" + std::to_string(level.columns) +
                         "): write a hole as a space");
  }
  // Every row has been checked for type and width by now, so the second pass can index each line
  // up to the column count.
  level.cells.assign(static_cast<std::size_t>(level.rows * level.columns), LevelFile::Cell::Hole);
  std::map<char, std::vector<gf::Vec3>> candidates;
  bool anyPoint = false;
  for (std::int32_t row = 0; row < level.rows; ++row) {
    const auto i = static_cast<std::size_t>(level.rows - 1 - row);
    const std::string line = lines[i].get<std::string>();
    for (std::int32_t col = 0; col < level.columns; ++col) {
      const char mark = line[static_cast<std::size_t>(col)];
      LevelFile::Cell cell = LevelFile::Cell::Point;
      if (mark == ' ') cell = LevelFile::Cell::Hole;
      else if (mark == 'X') cell = LevelFile::Cell::Obstacle;
      else if (mark >= '1' && mark <= '6') {
        cell = LevelFile::Cell::Candidate;
        candidates[mark].push_back({static_cast<float>(col), static_cast<float>(row), 0});
      } else if (mark != '.')
        r.fail(at / i, std::string("column ") + std::to_string(col) + ": unknown mark '" + mark +
                           "' (. a point, space a hole, X a fixed obstacle, 1 to 6 the obstacle's candidates)");
      // Obstacles and candidates count as grid points here, as they do in isPoint().
      anyPoint = anyPoint || cell != LevelFile::Cell::Hole;
      level.cells[static_cast<std::size_t>(row * level.columns + col)] = cell;
    }
  }
  if (!anyPoint) r.fail(at, "the floor has no grid point");
  // No digit on the floor means no random obstacle. This must be tested before the loop below,
  // whose lookups add an empty entry for each absent mark.
  if (candidates.empty()) return;
  std::string missing, twice;
  for (char mark = '1'; mark <= '6'; ++mark) {
    const auto& found = candidates[mark];
    if (found.empty()) missing += (missing.empty() ? "" : ", ") + std::string(1, mark);
    if (found.size() > 1) twice += (twice.empty() ? "" : ", ") + std::string(1, mark);
    // Going through the marks in order puts p1 at index 0 and p6 at index 5, wherever they stand
    // on the floor.
    if (!found.empty()) level.candidates.push_back(found.front());
  }
  if (!twice.empty()) r.fail(at, "each candidate point is marked once; marked more than once: " + twice);
  if (!missing.empty())
    r.fail(at, "the random obstacle takes six candidate points, 1 to 6, or none; missing: " + missing);
}

void readStore(const Reader& r, LevelFile& level) {
  const Pointer at("/store");
  r.object(at, {"at", "small", "medium"});
  level.store = r.position(at / "at");
  level.small = r.count(at / "small");
  level.medium = r.count(at / "medium");
  // One kind alone may be absent; only a store without either is refused.
  if (level.small + level.medium == 0) r.fail(at, "a level has at least one table");
}

void readGoblins(const Reader& r, LevelFile& level) {
  const Pointer at("/goblins");
  const json& v = r.value(at);
  if (!v.is_array() || v.empty()) r.fail(at, "expected the goblins offered, a list of names (" + goblinList() + ")");
  for (std::size_t i = 0; i < v.size(); ++i) {
    const std::string name = r.string(at / i);
    if (goblinIndex(name) < 0) r.fail(at / i, "no goblin named '" + name + "' (" + goblinList() + ")");
    // The list built so far serves as the record of names seen, and it keeps the file's order.
    if (std::find(level.goblins.begin(), level.goblins.end(), name) != level.goblins.end())
      r.fail(at / i, name + " is offered twice");
    level.goblins.push_back(name);
  }
}

// A start anchor stands beside the floor, one step from an edge point, so
// that a route can begin at the door put there.
void readSlots(const Reader& r, LevelFile& level) {
  const Pointer at("/slots");
  const json& v = r.value(at);
  if (!v.is_array() || v.size() != 3) r.fail(at, "expected the three route slots, [ { \"route\", \"start\" } x 3 ]");
  for (std::size_t i = 0; i < 3; ++i) {
    r.object(at / i, {"route", "start"});
    LevelFile::Slot& s = level.slots[i];
    s.route = r.position(at / i / "route");
    s.start = r.position(at / i / "start");
    const float x = std::round(s.start.x), y = std::round(s.start.y);
    // The comparison is exact, which works because whole numbers up to 1000 have exact float
    // values: 2 passes and 2.5 does not.
    const bool onGrid = x == s.start.x && y == s.start.y;
    const auto col = static_cast<std::int32_t>(x), row = static_cast<std::int32_t>(y);
    // Only the four side neighbours count. A start at (-1, 2) is accepted if (0, 2) is a point,
    // but not if (0, 3) is the only point near it. A hole within the floor can hold a start too.
    if (!onGrid || level.isPoint(col, row) ||
        !(level.isPoint(col - 1, row) || level.isPoint(col + 1, row) || level.isPoint(col, row - 1) ||
          level.isPoint(col, row + 1)))
      r.fail(at / i / "start", "a start anchor stands off the floor, one step from a grid point");
  }
}

// Where a goblin picked for a slot waits: behind the start door, on the side
// away from the floor. Sent out from there, the goblin heads for its nearest
// marker, which must be its door for its route to begin where it was drawn:
// so the place must be nearer the door than any grid point (where the other
// markers lie) and than the exit door (which a route may take too).
void placeWaitingGoblins(const Reader& r, LevelFile& level) {
  std::vector<gf::Vec3> points;
  for (std::int32_t row = 0; row < level.rows; ++row)
    for (std::int32_t col = 0; col < level.columns; ++col)
      if (level.isPoint(col, row)) points.push_back({static_cast<float>(col), static_cast<float>(row), 0});
  for (std::size_t i = 0; i < level.slots.size(); ++i) {
    const Pointer at = Pointer("/slots") / i / "start";
    LevelFile::Slot& s = level.slots[i];
    gf::Vec3 away;
    // Anchors and points have whole coordinates, so a distance of exactly 1 picks out the side
    // neighbours; each one pushes the waiting place away from itself.
    for (const gf::Vec3& p : points)
      if (gf::distance(p, s.start) == 1.0f) away = away + (s.start - p);
    // Points to the left and right alone cancel out, (1, 0) + (-1, 0). Failing here also keeps the
    // next step from dividing by zero.
    if (away.magnitude() == 0) r.fail(at, "a start anchor between two grid points has no side away from the floor");
    // The sum is scaled to the fixed length whatever the number of neighbours: a start at (-1, 2)
    // beside (0, 2) alone gives a wait at (-1.75, 2).
    s.wait = s.start + away * (LevelFile::kWaitBehindDoor / away.magnitude());
    const float toDoor = gf::distance(s.wait, s.start);
    // A tie is refused as well. A door at (1, 1) beside points (0, 1) and (1, 0) gives a wait near
    // (1.53, 1.53); a point at (2, 2) would be about 0.66 from it against 0.75 for the door, so
    // the level fails.
    auto tooNear = [&](const gf::Vec3& p) { return gf::distance(s.wait, p) <= toDoor; };
    for (const gf::Vec3& p : points)
      if (tooNear(p))
        r.fail(at, "a goblin waiting behind this door stands as near the grid point gp_" +
                       std::to_string(static_cast<int>(p.x)) + "_" + std::to_string(static_cast<int>(p.y)) +
                       " as the door, so its route would not begin at the door");
    if (tooNear(level.exitDoor))
      r.fail(at, "a goblin waiting behind this door stands as near the exit door as this door, so its route "
                 "would not begin here");
  }
}

void readExit(const Reader& r, LevelFile& level) {
  const Pointer at("/exit");
  r.object(at, {"zone", "door"});
  // Neither place is compared with the floor here; the exit door is weighed against the waiting
  // places later.
  level.exitZone = r.position(at / "zone");
  level.exitDoor = r.position(at / "door");
}

void readHomes(const Reader& r, LevelFile& level) {
  const Pointer at("/homes");
  const json& v = r.value(at);
  if (!v.is_object()) r.fail(at, "expected where each goblin waits: { \"Hink\": [x, y], ... }");
  for (const auto& [name, pos] : v.items()) {
    const int g = goblinIndex(name);
    if (g < 0) r.fail(at / name, "no goblin named '" + name + "' (" + goblinList() + ")");
    // Stored by family order, not by the order in the file.
    level.homes[static_cast<std::size_t>(g)] = r.position(at / name);
  }
  // The first loop has refused unknown names, so once this one passes, each entry of homes has
  // been filled from the file.
  for (const GoblinRow& g : kGoblins) {
    const std::string name(g.name);
    if (!v.contains(name)) r.fail(at / name, "missing: every goblin has a home, offered or not");
  }
}

}  // namespace

LevelFile readLevelFile(const std::string& path, const std::string& text) {
  const Reader r(path, text);
  // The empty pointer stands for the whole document, so this also refuses a file whose top level
  // is not an object.
  r.object(Pointer(""), {"chapter", "floor", "store", "goblins", "slots", "exit", "homes"});
  LevelFile level;
  readChapter(r, level);
  readFloor(r, level);
  readStore(r, level);
  readGoblins(r, level);
  readSlots(r, level);
  readExit(r, level);
  placeWaitingGoblins(r, level);
  readHomes(r, level);
  return level;
}

}  // namespace game
