#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// The game's 27 levels in playing order, with what each sets when it starts,
// and the three chapters: the one list that the flow, the level files, the
// selector and the outcome read. Its data is scenes/levels/catalogue.json,
// built into the game.
namespace game {

struct LevelCatalogue {
  struct Level {
    std::string_view scene;
    std::int32_t chapter;       // 1 to 3
    float countdown;            // seconds
    std::int32_t compensation;  // added to the space score
    std::int32_t gridCells;     // the chapter's cells for the space score
  };

  struct Chapter {
    std::string_view name;   // its levels' scenes are the name, "_LVL" and the number
    std::string_view title;  // on the level selector
    std::int32_t cells;      // the floor's cells for the space score
    std::int32_t opensAt;    // the helmet total that opens it on the level selector
  };

  static std::span<const Level> levels();
  // Chapter c at c - 1.
  static std::span<const Chapter> chapters();
  // Reads a catalogue's text as the game reads its own; throws gf::SceneError
  // naming `path` and the line at fault.
  static void check(const std::string& path, const std::string& text);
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
