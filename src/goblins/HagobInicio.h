#pragma once
#include "goblins/GoblinDoor.h"

// Hagob's start door.
class HagobInicio : public goblins::GoblinDoor<HagobInicio, game::Goblin::Hagob> {};
