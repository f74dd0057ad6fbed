#pragma once
#include "goblins/GoblinWalker.h"

// Shagal's walker.
class Shagal_IA : public goblins::GoblinWalker<Shagal_IA, game::Goblin::Shagal> {};
