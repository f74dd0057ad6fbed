/*
 * Plays the sound once per run of the animation, on the first frame at or past landsAt; a time
 * that goes backwards starts a new run.
 */
#include "look/HelmetArrival.h"

void HelmetArrival::bind(gf::ClassBinder<HelmetArrival>& b) {
  GF_FIELD(b, landsAt);
  GF_FIELD(b, sound).soundObject();
}

void HelmetArrival::onUpdate() {
  const gf::AnimationPlayer* p = player();
  if (!p) return;
  if (p->time < last_) sounded_ = false;  // shown again
  last_ = p->time;
  if (sounded_ || p->time < landsAt) return;
  sounded_ = true;
  if (!sound.empty()) playEffect(sound);
}

GF_REGISTER(HelmetArrival, "HelmetArrival");
