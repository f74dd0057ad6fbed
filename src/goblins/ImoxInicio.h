#pragma once
#include "goblins/GoblinDoor.h"

// Imox's start door.
class ImoxInicio : public goblins::GoblinDoor<ImoxInicio, game::Goblin::Imox> {};
