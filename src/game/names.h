#pragma once
#include <string_view>

// Objects that behaviours of different subsystems find by name, and the
// animation states that more than one subsystem plays.
namespace game {

// The placement switch: active until the route button.
inline constexpr std::string_view kPlacementSwitch = "NegarDrag";
// The one cleaning sound all tables share.
inline constexpr std::string_view kTableCleaningSound = "LimpiezaMesa";
// The persistent menu music and click sound, carried over from the menus.
inline constexpr std::string_view kMenuMusic = "MusicMenu";
inline constexpr std::string_view kClickSound = "ButtonSfx";

// Scenes that more than one subsystem loads; the main menu is the level
// catalogue's (LevelCatalogue::kMainMenu), as the last level leads there.
inline constexpr std::string_view kLevelSelector = "Selector_de_Niveles";
inline constexpr std::string_view kTutorial1 = "TutoLvl1";
inline constexpr std::string_view kTutorial2 = "TutoLvl2";
inline constexpr std::string_view kTutorial3 = "TutoLvl3";

// The sound-effects and music toggles, in the menu and in a level.
inline constexpr std::string_view kSfxOn = "SFX_On";
inline constexpr std::string_view kSfxOff = "SFX_Off";
inline constexpr std::string_view kMusicOn = "Mus_On";
inline constexpr std::string_view kMusicOff = "Mus_Off";

// Goblins at rest and tables after their cleaning.
inline constexpr std::string_view kIdle = "Idle";

}  // namespace game
