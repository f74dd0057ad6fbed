#pragma once
#include "goblins/GoblinWalker.h"

// Hagob's walker.
class Hagob_IA : public goblins::GoblinWalker<Hagob_IA, game::Goblin::Hagob> {};
