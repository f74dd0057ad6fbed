#pragma once
#include "goblins/GoblinWalker.h"

// Imox's walker.
class Imox_IA : public goblins::GoblinWalker<Imox_IA, game::Goblin::Imox> {};
