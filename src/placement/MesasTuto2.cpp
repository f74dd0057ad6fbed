/*
 * Defines this tutorial's own contact counts and refreshes their display every frame.
 */
#include "placement/MesasTuto2.h"

std::int32_t MesasTuto2::cantT1 = 0;
std::int32_t MesasTuto2::cantT2 = 0;

void MesasTuto2::bind(gf::ClassBinder<MesasTuto2>& b) { bindCounts(b); }

void MesasTuto2::onUpdate() { showCounts(1); }

GF_REGISTER(MesasTuto2, "MesasTuto2");
