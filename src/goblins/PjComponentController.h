#pragma once
#include <array>

#include "game/goblins.h"
#include "platform/behaviour.h"

// The goblin activator. It waits, disabled, on the level's controller object
// until the flow controller enables it on Play; then, once, it sends out
// exactly the goblins whose colour has markers: each gets its goblin tag, its
// box collider and its walker.
class PjComponentController : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<PjComponentController>& b);
  void onStart() override;

  static constexpr std::size_t kGoblins = game::kGoblins.size();
  // Per goblin, in the family's order, bound under the table's names: the
  // goblin objects (Hink ... Imox) and their markers when the activator
  // started (actHink ... actImox).
  std::array<gf::ObjRef, kGoblins> goblins;
  std::array<gf::ObjList, kGoblins> markers;
};
