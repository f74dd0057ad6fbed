#pragma once
#include <iosfwd>

#include "app/game.h"

namespace gf {

// Loads every scene and level file the game would find (with the scenes
// folder of `opts` first), every template library, animation and sound
// recipe, and names every fault on `err`, each with its file and line. 0 when
// there was none, 2 otherwise.
int checkContent(const GameOptions& opts, std::ostream& out, std::ostream& err);

}  // namespace gf
