#pragma once
#include <string>

#include "game/goblins.h"
#include "game/tags.h"
#include "platform/behaviour.h"

namespace goblins {

// What every goblin's door shares. The selection leaves one door of each
// picked goblin at the exit; that one ends a route rather than begins it, and
// becomes a marker only once the route cursor has ended that goblin's route on
// it (`take`), so that a tap on the exit sends no goblin across the floor.
class Door : public gf::Behaviour {
 public:
  virtual const game::GoblinRow& row() const = 0;
  void take() { taken = true; }

  bool exit = false;   // the door at the exit-door anchor
  bool taken = false;  // an exit door the cursor ended its goblin's route on

 protected:
  template <class Self>
  static void bindDoor(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, exit);
    GF_FIELD(b, taken);
  }
  // An exit door turns only once taken; a start door on any touch.
  bool turns() const { return !exit || taken; }
};

// A goblin's start door, read from its row of the family table: once the
// route cursor has touched it, the door stops taking contacts and becomes the
// first marker of the goblin's route. Hink's door turns a while after the
// touch begins (CollisionDelay), the others' when the touch ends.
template <class Self, game::Goblin G>
class GoblinDoor : public Door {
 public:
  static constexpr const game::GoblinRow& kRow = game::goblin(G);
  static constexpr bool kDelayed = kRow.doorTurns == game::DoorTurn::AfterTouchBegins;

  static void bind(gf::ClassBinder<Self>& b) {
    bindDoor(b);
    if constexpr (kDelayed) GF_OP(b, CollisionDelay);
  }
  const game::GoblinRow& row() const override { return kRow; }

  void onContactBegin(const gf::Contact& c) override {
    if constexpr (kDelayed)
      if (c.other.tag() == game::kRouteCursor) invoke(&GoblinDoor::CollisionDelay, kRow.doorDelay);
  }

  void onContactEnd(const gf::Contact& c) override {
    if constexpr (!kDelayed)
      if (c.other.tag() == game::kRouteCursor) becomeMarker();
  }

  void CollisionDelay() { becomeMarker(); }

 private:
  void becomeMarker() {
    if (!turns()) return;
    if (auto* box = sibling<gf::BoxCollider>()) box->setEnabled(false);
    self().setTag(std::string(kRow.markerTag));
  }
};

}  // namespace goblins
