#include "look/CleanSparkle.h"

#include "game/goblins.h"
#include "game/names.h"

void CleanSparkle::bind(gf::ClassBinder<CleanSparkle>& b) { GF_FIELD(b, sparkle); }

void CleanSparkle::onUpdate() {
  bool scrubbing = false;
  for (const game::GoblinRow& g : game::kGoblins)
    if (const gf::GameObject* child = self().childByName(g.tableChildField))
      if (const auto* p = child->get<gf::AnimationPlayer>(); p && p->state != game::kIdle) scrubbing = true;
  if (scrubbed_ && !scrubbing)
    if (gf::GameObject* b = sparkle.get())
      if (auto* p = b->get<gf::AnimationPlayer>()) p->replay("Sparkle");
  scrubbed_ = scrubbing;
}

GF_REGISTER(CleanSparkle, "CleanSparkle");
