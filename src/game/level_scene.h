#pragma once
#include <nlohmann/json.hpp>
#include <vector>

#include "game/level_file.h"
#include "platform/input.h"
#include "platform/scene.h"

// A level file becomes the level's scene when the scene library loads it:
// "NAME.level" is the scene "NAME".
namespace game {

// The sizes of what the camera must show whole, as the templates draw them:
// the exit zone's picture ("ZonaSalida" of level.json) and a goblin's
// ("Goblin" of goblins.json), in world units; and the canvas rects of the
// HUD's panels that take a press while a level is planned (the goblin
// selection, the route and Play buttons, pause), in the regular layout and
// on a short screen.
struct PictureSizes {
  gf::Vec3 exitZone;
  gf::Vec3 goblin;
  std::vector<gf::Rect> hud;
  std::vector<gf::Rect> shortHud;
};
// Throws gf::SceneError, naming `path`, when a template or its sprite's size is missing.
PictureSizes pictureSizes(const gf::TemplateSource& templates, const std::string& path);

// Centred on the box of what it must show: two steps around the grid points
// and half a step around the store, the exit, the anchors and the homes, as
// large as the canvas allows, and wider only where a door, a resting table
// or a grid point would lie under a HUD panel of that layout.
gf::Camera levelCamera(const LevelFile& level, const PictureSizes& sizes, bool shortScreen);

// The scene, as the JSON a scene file would hold (docs/levels.md lists what
// it holds and the names it gives).
nlohmann::json levelScene(const LevelFile& level, const PictureSizes& sizes);

}  // namespace game
