#pragma once
#include "goblins/GoblinWalker.h"

// Grold's walker.
class Grold_IA : public goblins::GoblinWalker<Grold_IA, game::Goblin::Grold> {};
