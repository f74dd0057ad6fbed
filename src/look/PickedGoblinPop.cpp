/*
 * Compares the tag with the last frame's, so the pop comes once per change and not for as long as
 * the goblin stays locked.
 */
#include "look/PickedGoblinPop.h"

#include "game/tags.h"

void PickedGoblinPop::bind(gf::ClassBinder<PickedGoblinPop>&) {}

void PickedGoblinPop::onStart() { tag_ = self().tag(); }

void PickedGoblinPop::onUpdate() {
  const std::string& now = self().tag();
  if (tag_ == game::kUnlocked && now == game::kLocked) {
    replay("Elegido");
    playEffect("SfxElegir");
  }
  tag_ = now;
}

GF_REGISTER(PickedGoblinPop, "PickedGoblinPop");
