#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The game's 27 levels in playing order, with what each sets when it starts,
// and the three chapters: the one list that the flow, the level files, the
// selector and the outcome read.
namespace game {

struct LevelCatalogue {
  struct Level {
    std::string_view scene;
    std::int32_t chapter;       // 1 to 3
    float countdown;            // seconds
    std::int32_t compensation;  // added to the space score
    std::int32_t gridCells;     // the chapter's cells for the space score
  };

  static std::span<const Level> levels();
  // Exact, case-sensitive match; null for a scene that is not a level.
  static const Level* find(std::string_view scene);
  // The scene that follows a level: the next level, or the main menu after
  // the last one. Empty for a scene that is not a level.
  static std::string successor(std::string_view scene);
  // "Taberna", "Feria" or "Castillo" for chapters 1 to 3; empty otherwise.
  static std::string_view chapterName(std::int32_t chapter);
  // A level's scene name, which is also its key in the progress store: the
  // chapter's prefix ("Taberna_LVL", "Feria_LVL", "Castillo_LVL") and the
  // level's number in its chapter, 1 to 9, with no leading zero.
  static std::string chapterPrefix(std::int32_t chapter);
  static std::string levelScene(std::int32_t chapter, std::int32_t number);

  static constexpr std::int32_t kChapters = 3;
  static constexpr std::int32_t kLevelsPerChapter = 9;

  static constexpr std::string_view kMainMenu = "MenuPrincipal";
  // The progress store's helmet total: the sum of every level's best rating.
  static constexpr std::string_view kHelmetTotal = "cantidadCascos";
};

}  // namespace game
