/*
 * Keeps one process-wide set of measures per goblin, indexed by enumeration value.
 */
#include "game/goblins.h"

namespace game {

namespace {
constinit std::array<GoblinMeasures, kGoblins.size()> gMeasures{};
}

GoblinMeasures& measures(Goblin g) { return gMeasures[static_cast<std::size_t>(g)]; }

}  // namespace game
