/*
 * Defines the store's shared contact counts, which the outcomes also read for the space score.
 */
#include "placement/AlmNumMesas.h"

std::int32_t AlmNumMesas::cantT1 = 0;
std::int32_t AlmNumMesas::cantT2 = 0;

void AlmNumMesas::bind(gf::ClassBinder<AlmNumMesas>& b) {
  bindCounts(b);
  GF_FIELD(b, BotonRuta);
}

void AlmNumMesas::onUpdate() {
  routeButtonFollowsStore(BotonRuta);
  showCounts(2);
}

GF_REGISTER(AlmNumMesas, "AlmNumMesas");
