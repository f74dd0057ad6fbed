#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/behaviour.h"

// The level catalogue: the 27 levels in playing order with their countdown,
// compensation and chapter grid size. Present in every level scene, it writes
// the level's countdown and compensation when it starts, before the flow
// controller reads them.
class TiemposNiveles : public gf::Behaviour {
 public:
  struct Level {
    std::string_view scene;
    std::int32_t chapter;
    float countdown;            // seconds
    std::int32_t compensation;  // added to the space score
    std::int32_t gridCells;     // the chapter's cells for the space score
  };

  static void bind(gf::ClassBinder<TiemposNiveles>& b);
  void onStart() override;

  static std::span<const Level> levels();
  // Exact, case-sensitive match; null for a scene that is not a level.
  static const Level* find(std::string_view scene);
  // The scene that follows a level: the next level, or the main menu after
  // the last one. Empty for a scene that is not a level.
  static std::string successor(std::string_view scene);

  static constexpr std::string_view kMainMenu = "MenuPrincipal";
};
