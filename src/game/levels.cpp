/*
 * Turns the built-in catalogue text into chapter and level rows and answers lookups on them by
 * scene name or by chapter and number. The text is parsed once, at the first lookup, and a fault
 * in it ends the program; check() puts a given text through the same parser, lets the exception
 * out and keeps no rows. Parsing pins the count, order and scene names of the rows, and the
 * lookups' index arithmetic relies on that.
 */
#include "game/levels.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <vector>

#include "game/catalogue_text.h"
#include "game/data_reader.h"
#include "platform/json_text.h"
#include "platform/scene.h"

namespace game {

namespace {

constexpr const char* kCataloguePath = "scenes/levels/catalogue.json";

struct Catalogue {
  std::deque<std::string> texts;  // what the views of the rows look at
  std::vector<LevelCatalogue::Level> levels;
  std::vector<LevelCatalogue::Chapter> chapters;

  // A deque does not move its elements when it grows at the end, so earlier views stay good; a
  // growing vector would move short strings and leave their views dangling.
  std::string_view keep(std::string t) { return texts.emplace_back(std::move(t)); }
};

// The catalogue's values: texts, whole numbers and lists of a set length.
class Reader : public DataReader {
 public:
  using DataReader::DataReader;

  std::string text(const Pointer& p) const {
    if (!value(p).is_string() || value(p).get<std::string>().empty()) fail(p, "expected a text");
    return value(p).get<std::string>();
  }
  std::int32_t whole(const Pointer& p, std::int32_t lo, std::int32_t hi) const {
    // Both limits are allowed. Reading *n after the test relies on fail() not returning.
    const auto n = gf::int32Of(value(p));
    if (!n || *n < lo || *n > hi)
      fail(p, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    return *n;
  }
  const json& list(const Pointer& p, std::size_t size, const char* what) const {
    if (!value(p).is_array() || value(p).size() != size)
      fail(p, "expected a list of " + std::to_string(size) + " " + what);
    return value(p);
  }
};

Catalogue read(const std::string& path, const std::string& text) {
  using L = LevelCatalogue;
  using Pointer = Reader::Pointer;
  const Reader r(path, text);
  r.object(Pointer(), {"chapters", "levels"});
  Catalogue c;
  const Pointer chapters("/chapters"), levels("/levels");
  // Chapters are read before levels because each level row is checked against its chapter and
  // takes its cells from it.
  r.list(chapters, L::kChapters, "chapters");
  for (std::size_t i = 0; i < static_cast<std::size_t>(L::kChapters); ++i) {
    const Pointer at = chapters / i;
    r.object(at, {"name", "title", "cells", "opensAt"});
    const std::string name = r.text(at / "name");
    // text() has already refused an empty name, which all_of would let through.
    if (!std::all_of(name.begin(), name.end(), [](unsigned char ch) { return std::isalpha(ch); }))
      r.fail(at / "name", "a chapter's name is letters only: it begins its levels' scene names");
    // Two chapters of one name would give two levels the same scene name, and find() would stop at
    // the first.
    for (const auto& other : c.chapters)
      if (other.name == name) r.fail(at / "name", "a second chapter named '" + name + "'");
    c.chapters.push_back({c.keep(name), c.keep(r.text(at / "title")), r.whole(at / "cells", 1, 100000),
                          r.whole(at / "opensAt", 0, 3 * L::kChapters * L::kLevelsPerChapter)});
  }
  r.list(levels, L::kChapters * L::kLevelsPerChapter, "levels");
  for (std::size_t i = 0; i < r.value(levels).size(); ++i) {
    const Pointer at = levels / i;
    r.object(at, {"scene", "chapter", "countdown", "compensation"});
    // The selector, the helmet total and the progress keys name a level by its
    // chapter and number: the rows go chapter by chapter, in their order.
    const auto chapter = static_cast<std::int32_t>(i) / L::kLevelsPerChapter + 1;
    // Row 13, counted from 0, gives chapter 13 / 9 + 1 = 2 and number 13 % 9 + 1 = 5.
    const auto number = static_cast<std::int32_t>(i) % L::kLevelsPerChapter + 1;
    const LevelCatalogue::Chapter& ch = c.chapters[static_cast<std::size_t>(chapter - 1)];
    if (r.text(at / "chapter") != ch.name)
      r.fail(at / "chapter", "level " + std::to_string(i + 1) + " is of the chapter " + std::string(ch.name));
    // Spelled out here because levelScene() goes through catalogue(), whose static may still be
    // waiting for this very read.
    const std::string scene = std::string(ch.name) + "_LVL" + std::to_string(number);
    if (r.text(at / "scene") != scene) r.fail(at / "scene", "level " + std::to_string(i + 1) + " is " + scene);
    c.levels.push_back({c.keep(scene), chapter, static_cast<float>(r.whole(at / "countdown", 1, 100000)),
                        r.whole(at / "compensation", -100000, 100000), ch.cells});
  }
  return c;
}

// The game's own catalogue, read at its first use. A fault in it is a fault
// of the build, which `goblin-floor --check` and the tests name first.
const Catalogue& catalogue() {
  static const Catalogue c = [] {
    try {
      return read(kCataloguePath, kCatalogueText);
    } catch (const gf::SceneError& e) {
      std::fprintf(stderr, "goblin-floor: %s\n", e.what());
      std::abort();
    }
  }();
  return c;
}

[[maybe_unused]] const bool kIsData = gf::registerDataFile("catalogue.json", LevelCatalogue::check);

}  // namespace

std::span<const LevelCatalogue::Level> LevelCatalogue::levels() { return catalogue().levels; }

std::span<const LevelCatalogue::Chapter> LevelCatalogue::chapters() { return catalogue().chapters; }

void LevelCatalogue::check(const std::string& path, const std::string& text) { read(path, text); }

const LevelCatalogue::Level* LevelCatalogue::find(std::string_view scene) {
  for (const auto& l : levels())
    if (l.scene == scene) return &l;
  return nullptr;
}

std::string LevelCatalogue::successor(std::string_view scene) {
  const Level* l = find(scene);
  if (!l) return {};
  // The rows are contiguous, so this steps across chapters too: row 8, the last of chapter 1,
  // leads to row 9. After the last row it is the end pointer, compared but not dereferenced.
  const Level* next = l + 1;
  return std::string(next == levels().data() + levels().size() ? kMainMenu : next->scene);
}

std::string_view LevelCatalogue::chapterName(std::int32_t chapter) {
  // Checked before the cast, which would turn chapter 0 into a huge index.
  if (chapter < 1 || chapter > kChapters) return {};
  return chapters()[static_cast<std::size_t>(chapter - 1)].name;
}

std::string LevelCatalogue::chapterPrefix(std::int32_t chapter) {
  const std::string_view name = chapterName(chapter);
  return name.empty() ? std::string() : std::string(name) + "_LVL";
}

// The number is not checked, and an unknown chapter gives no prefix: (0, 5) makes "5", which
// find() does not match.
std::string LevelCatalogue::levelScene(std::int32_t chapter, std::int32_t number) {
  return chapterPrefix(chapter) + std::to_string(number);
}

}  // namespace game
