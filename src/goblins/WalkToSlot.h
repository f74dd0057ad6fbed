#pragma once
#include "game/goblins.h"
#include "platform/behaviour.h"

// A goblin picked for a slot walks from its home to wait behind its start
// door, at its own speed and in its walking states, and stands there idle.
// Sent out before it got there, it is there at once: from that place, and
// from nowhere else, its door is its nearest marker.
class WalkToSlot : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<WalkToSlot>& b);
  void onStart() override;
  void onUpdate() override;

  // Sets the goblin on its way to `place`.
  void walkTo(gf::Vec3 place);
  // Puts a goblin still on its way at its place at once.
  void arrive();

  gf::Vec3 waitPlace;    // where it goes to wait
  bool walking = false;  // it is on its way

 private:
  const game::GoblinRow* row_ = nullptr;  // the goblin's, by the object's name
};
