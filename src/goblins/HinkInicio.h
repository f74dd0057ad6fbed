#pragma once
#include "goblins/GoblinDoor.h"

// Hink's start door.
class HinkInicio : public goblins::GoblinDoor<HinkInicio, game::Goblin::Hink> {};
