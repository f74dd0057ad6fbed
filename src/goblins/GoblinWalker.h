#pragma once
#include "game/goblins.h"
#include "platform/behaviour.h"

namespace goblins {

// What the five walkers share, read from their row of the family table: a
// walker class is this base over its goblin. Its measures are shared: the
// flow controller runs the walking clock and the outcome reads them.
template <class Self, game::Goblin G>
class GoblinWalker : public gf::Behaviour {
 public:
  static constexpr const game::GoblinRow& kRow = game::goblin(G);
  static game::GoblinMeasures& measures() { return game::measures(G); }

  static void bind(gf::ClassBinder<Self>& b) {
    game::GoblinMeasures& m = measures();
    b.statik(kRow.distanciaStatic, &m.distancia).statik(kRow.tiempoStatic, &m.tiempo).statik(kRow.stopStatic, &m.stop);
  }
};

}  // namespace goblins
