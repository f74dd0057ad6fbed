/*
 * Compares the button's tag with the last frame's and pops only on the change from unlocked to
 * locked.
 */
#include "look/PickedGoblinPop.h"

#include "game/tags.h"

namespace {
constexpr std::string_view kPicked = "Picked";
constexpr std::string_view kSound = "SfxElegir";
}  // namespace

void PickedGoblinPop::bind(gf::ClassBinder<PickedGoblinPop>& b) { b.plays({kPicked}).sounds({kSound}); }

// Taken at start so that a pick made before the first update still counts as a change.
void PickedGoblinPop::onStart() { tag_ = self().tag(); }

void PickedGoblinPop::onUpdate() {
  const std::string& now = self().tag();
  if (tag_ == game::kUnlocked && now == game::kLocked) {
    replay(kPicked);
    playEffect(kSound);
  }
  tag_ = now;
}

GF_REGISTER(PickedGoblinPop, "PickedGoblinPop");
