#pragma once
#include "goblins/GoblinWalker.h"

// Hink's walker.
class Hink_IA : public goblins::GoblinWalker<Hink_IA, game::Goblin::Hink> {};
