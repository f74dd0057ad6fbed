#pragma once
#include <array>

#include "game/goblins.h"
#include "look/Presentation.h"

// A table sparkles the moment a goblin has finished scrubbing it: when the
// last of its cleaning children ("Mesa_Child_Hink" ...) goes back to "Idle".
class CleanSparkle : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<CleanSparkle>& b);
  void onUpdate() override;

  gf::ObjRef sparkle;  // the sparkle drawn over the table

 private:
  bool scrubbed_ = false;  // a goblin was scrubbing it in the last frame
  // Its cleaning children by the family's order, found by name once and
  // kept while each is still its child (a clone's copy finds its own).
  std::array<gf::ObjRef, game::kGoblins.size()> children_;
};
