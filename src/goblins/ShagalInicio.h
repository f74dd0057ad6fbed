#pragma once
#include "goblins/GoblinDoor.h"

// Shagal's start door.
class ShagalInicio : public goblins::GoblinDoor<ShagalInicio, game::Goblin::Shagal> {};
