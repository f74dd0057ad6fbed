/*
 * Moves a goblin straight to its waiting place, one frame's stride at a time. walkTo stores the
 * goal and raises the walking flag. onUpdate then steps until the position equals the goal, or
 * calls arrive to skip the rest once the goblin's walker is enabled.
 */
#include "goblins/WalkToSlot.h"

#include <string>

#include "game/names.h"
#include "game/order.h"
#include "goblins/walking.h"

void WalkToSlot::bind(gf::ClassBinder<WalkToSlot>& b) {
  b.order(game::order::kGoblinToItsSlot);
  GF_FIELD(b, waitPlace);
  GF_FIELD(b, walking);
}

void WalkToSlot::onStart() { row_ = game::findGoblin(&game::GoblinRow::name, self().name()); }

void WalkToSlot::walkTo(gf::Vec3 place) {
  waitPlace = place;
  walking = true;
}

void WalkToSlot::arrive() {
  if (!walking) return;
  self().setPosition(waitPlace);
  walking = false;
}

void WalkToSlot::onUpdate() {
  if (!walking || !row_) return;
  if (const gf::Component* walker = self().componentByType(row_->walkerClass); walker && walker->enabled()) {
    arrive();  // its walker takes it on from there, this very frame
    return;
  }
  const gf::Vec3 here = self().position();
  const gf::Vec3 next = goblins::stepToward(here, waitPlace, row_->speed * dt());
  self().setPosition(next);
  walking = !(next == waitPlace);
  // On the arriving step walking is already false, so idle is chosen; an empty state leaves the
  // one now playing alone.
  const std::string_view state = walking ? goblins::walkingState(*row_, next - here, dt()) : game::kIdle;
  if (!state.empty()) gf::playState(gf::ObjRef(&self()), state);
}

GF_REGISTER(WalkToSlot, "WalkToSlot");
