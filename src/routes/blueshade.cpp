/*
 * Tags its own object at creation, reading the tag from Hink's row.
 */
#include "routes/blueshade.h"

#include "game/goblins.h"

void blueshade::bind(gf::ClassBinder<blueshade>&) {}

void blueshade::onCreated() { self().setTag(std::string(game::goblin(game::Goblin::Hink).markerTag)); }

GF_REGISTER(blueshade, "blueshade");
