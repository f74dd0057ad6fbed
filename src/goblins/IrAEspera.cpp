/*
 * Moves one goblin to its waiting place: ir sets the target and the flag, and onUpdate steps
 * towards it until the goblin arrives or its walker is enabled.
 */
#include "goblins/IrAEspera.h"

#include <string>

#include "game/names.h"
#include "game/order.h"
#include "goblins/walking.h"

void IrAEspera::bind(gf::ClassBinder<IrAEspera>& b) {
  b.order(game::order::kGoblinToItsSlot);
  GF_FIELD(b, espera);
  GF_FIELD(b, yendo);
}

void IrAEspera::onStart() { row_ = game::findGoblin(&game::GoblinRow::name, self().name()); }

void IrAEspera::ir(gf::Vec3 place) {
  espera = place;
  yendo = true;
}

void IrAEspera::onUpdate() {
  if (!yendo || !row_) return;
  if (const gf::Component* walker = self().componentByType(row_->walkerClass); walker && walker->enabled()) {
    self().setPosition(espera);  // its walker takes it on from there, this very frame
    yendo = false;
    return;
  }
  const gf::Vec3 here = self().position();
  const gf::Vec3 next = goblins::stepToward(here, espera, row_->speed * dt());
  self().setPosition(next);
  // Exact equality can end the trip because stepToward returns the target's own x and y once it is
  // within reach.
  yendo = !(next == espera);
  // On the arriving frame yendo is already false, so idle is chosen over a walking state.
  const std::string_view state = yendo ? goblins::walkingState(*row_, next - here, dt()) : game::kIdle;
  if (!state.empty()) gf::playState(gf::ObjRef(&self()), state);
}

GF_REGISTER(IrAEspera, "IrAEspera");
