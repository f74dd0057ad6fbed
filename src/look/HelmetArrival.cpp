#include "look/HelmetArrival.h"

void HelmetArrival::bind(gf::ClassBinder<HelmetArrival>& b) {
  GF_FIELD(b, llegada);
  GF_FIELD(b, sonido).soundObject();
}

void HelmetArrival::onUpdate() {
  const gf::AnimationPlayer* p = player();
  if (!p) return;
  if (p->time < last_) sounded_ = false;  // shown again
  last_ = p->time;
  if (sounded_ || p->time < llegada) return;
  sounded_ = true;
  if (!sonido.empty()) playEffect(sonido);
}

GF_REGISTER(HelmetArrival, "HelmetArrival");
