#pragma once
#include "goblins/GoblinDoor.h"

// Grold's start door.
class GroldIncio : public goblins::GoblinDoor<GroldIncio, game::Goblin::Grold> {};
