/*
 * Checks for frozen time every frame; an object without a sprite is left alone.
 */
#include "placement/ColLayer.h"

void ColLayer::bind(gf::ClassBinder<ColLayer>&) {}

void ColLayer::onUpdate() {
  if (timeScale() != 0) return;
  if (auto* sprite = self().get<gf::Sprite>()) sprite->order = 4;
}

GF_REGISTER(ColLayer, "ColLayer");
