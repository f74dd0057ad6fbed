/*
 * Holds the level table and answers lookups over it, by a linear scan for a scene name and by
 * index arithmetic for a chapter number. The row order is the playing order: a level's successor
 * is the row after it, so moving a row changes where that level leads. Scene names are also built
 * from the chapter names, so the spelling there has to agree with the rows.
 */
#include "game/levels.h"

#include <array>

namespace game {

namespace {

using L = LevelCatalogue::Level;
constexpr std::array<L, 27> kLevels{{
    {"Taberna_LVL1", 1, 60, 6, 100},   {"Taberna_LVL2", 1, 70, 6, 100},   {"Taberna_LVL3", 1, 80, 6, 100},
    {"Taberna_LVL4", 1, 90, 6, 100},   {"Taberna_LVL5", 1, 100, 8, 100},  {"Taberna_LVL6", 1, 110, 8, 100},
    {"Taberna_LVL7", 1, 120, 8, 100},  {"Taberna_LVL8", 1, 130, 8, 100},  {"Taberna_LVL9", 1, 140, 8, 100},
    {"Feria_LVL1", 2, 60, 8, 101},     {"Feria_LVL2", 2, 70, 8, 101},     {"Feria_LVL3", 2, 80, 8, 101},
    {"Feria_LVL4", 2, 90, 8, 101},     {"Feria_LVL5", 2, 100, 8, 101},    {"Feria_LVL6", 2, 110, 8, 101},
    {"Feria_LVL7", 2, 120, 8, 101},    {"Feria_LVL8", 2, 130, 8, 101},    {"Feria_LVL9", 2, 140, 8, 101},
    {"Castillo_LVL1", 3, 60, 6, 112},  {"Castillo_LVL2", 3, 70, 6, 112},  {"Castillo_LVL3", 3, 80, 6, 112},
    {"Castillo_LVL4", 3, 90, 6, 112},  {"Castillo_LVL5", 3, 100, 6, 112}, {"Castillo_LVL6", 3, 110, 6, 112},
    {"Castillo_LVL7", 3, 120, 6, 112}, {"Castillo_LVL8", 3, 130, 8, 112}, {"Castillo_LVL9", 3, 140, 8, 112},
}};

constexpr std::array<std::string_view, LevelCatalogue::kChapters> kChapterNames{"Taberna", "Feria", "Castillo"};
static_assert(kLevels.size() == LevelCatalogue::kChapters * LevelCatalogue::kLevelsPerChapter);

}  // namespace

std::span<const LevelCatalogue::Level> LevelCatalogue::levels() { return kLevels; }

const LevelCatalogue::Level* LevelCatalogue::find(std::string_view scene) {
  for (const auto& l : kLevels)
    if (l.scene == scene) return &l;
  return nullptr;
}

std::string LevelCatalogue::successor(std::string_view scene) {
  const Level* l = find(scene);
  if (!l) return {};
  // The pointer from find points into kLevels, so one step on is the next row: Taberna_LVL9 leads
  // to Feria_LVL1. After Castillo_LVL9 it is one past the end, which is compared but not
  // dereferenced.
  const Level* next = l + 1;
  return std::string(next == kLevels.data() + kLevels.size() ? kMainMenu : next->scene);
}

std::string_view LevelCatalogue::chapterName(std::int32_t chapter) {
  if (chapter < 1 || chapter > kChapters) return {};
  return kChapterNames[static_cast<std::size_t>(chapter - 1)];
}

std::string LevelCatalogue::chapterPrefix(std::int32_t chapter) {
  const std::string_view name = chapterName(chapter);
  return name.empty() ? std::string() : std::string(name) + "_LVL";
}

// A chapter outside 1 to 3 has an empty prefix, leaving the bare number: 4 and 2 give "2".
std::string LevelCatalogue::levelScene(std::int32_t chapter, std::int32_t number) {
  return chapterPrefix(chapter) + std::to_string(number);
}

}  // namespace game
