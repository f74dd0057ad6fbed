/*
 * Replays the sparkle on the first frame in which no cleaning child is out of idle, if one was in
 * the frame before.
 */
#include "look/CleanSparkle.h"

#include "game/goblins.h"
#include "game/names.h"

void CleanSparkle::bind(gf::ClassBinder<CleanSparkle>& b) { GF_FIELD(b, sparkle); }

void CleanSparkle::onUpdate() {
  bool scrubbing = false;
  for (std::size_t i = 0; i < game::kGoblins.size(); ++i) {
    gf::GameObject* child = children_[i].get();
    // The parent check drops a reference to another table's child and finds this table's own by
    // name.
    if (!child || child->parent() != &self()) children_[i] = child = self().childByName(game::kGoblins[i].tableChildField);
    if (child)
      if (const auto* p = child->get<gf::AnimationPlayer>(); p && p->state != game::kIdle) scrubbing = true;
  }
  if (scrubbed_ && !scrubbing)
    if (gf::GameObject* b = sparkle.get())
      if (auto* p = b->get<gf::AnimationPlayer>()) p->replay("Sparkle");
  scrubbed_ = scrubbing;
}

GF_REGISTER(CleanSparkle, "CleanSparkle");
