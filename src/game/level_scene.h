#pragma once
#include <nlohmann/json.hpp>

#include "game/level_file.h"
#include "platform/input.h"

// A level file becomes the level's scene when the scene library loads it:
// "NAME.level" is the scene "NAME".
namespace game {

// Centred on the floor, it shows two steps around the grid points and half a
// step around the store, the exit, the anchors and the homes.
gf::Camera levelCamera(const LevelFile& level);

// The scene, as the JSON a scene file would hold (docs/levels.md lists what
// it holds and the names it gives).
nlohmann::json levelScene(const LevelFile& level);

}  // namespace game
