#pragma once
#include <string>

#include "game/goblins.h"
#include "game/tags.h"
#include "platform/behaviour.h"

namespace goblins {

// A goblin's start door, read from its row of the family table: once the
// route cursor has touched it, the door stops taking contacts and becomes the
// first marker of the goblin's route. Hink's door turns a while after the
// touch begins (CollisionDelay), the others' when the touch ends.
template <class Self, game::Goblin G>
class GoblinDoor : public gf::Behaviour {
 public:
  static constexpr const game::GoblinRow& kRow = game::goblin(G);
  static constexpr bool kDelayed = kRow.doorTurns == game::DoorTurn::AfterTouchBegins;

  static void bind(gf::ClassBinder<Self>& b) {
    if constexpr (kDelayed) GF_OP(b, CollisionDelay);
  }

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
    if (auto* box = sibling<gf::BoxCollider>()) box->setEnabled(false);
    self().setTag(std::string(kRow.markerTag));
  }
};

}  // namespace goblins
