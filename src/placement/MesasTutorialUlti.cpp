/*
 * Implements a table store nested in MesasTutorialUlti, whose static counts are separate from
 * those of the top-level AlmNumMesas. The outer class binds nothing.
 */
#include "placement/MesasTutorialUlti.h"

std::int32_t MesasTutorialUlti::AlmNumMesas::cantT1 = 0;
std::int32_t MesasTutorialUlti::AlmNumMesas::cantT2 = 0;

void MesasTutorialUlti::bind(gf::ClassBinder<MesasTutorialUlti>&) {}

void MesasTutorialUlti::AlmNumMesas::bind(gf::ClassBinder<AlmNumMesas>& b) {
  bindCounts(b);
  GF_FIELD(b, BotonRuta);
  GF_FIELD(b, MesaMediana);
  GF_FIELD(b, MesaMediana2);
}

void MesasTutorialUlti::AlmNumMesas::onUpdate() {
  routeButtonFollowsStore(BotonRuta);
  showCounts(1);
}

void MesasTutorialUlti::AlmNumMesas::afterContactEnd(bool) {
  // The kind of table is ignored: whichever contact ends, both medium tables show once cantT1 is
  // 0.
  if (cantT1 == 0) {
    MesaMediana.setActive(true);
    MesaMediana2.setActive(true);
  }
}

GF_REGISTER(MesasTutorialUlti, "MesasTutorialUlti");
// The qualified name keeps this store apart from the plain AlmNumMesas registration.
GF_REGISTER(MesasTutorialUlti::AlmNumMesas, "MesasTutorialUlti.AlmNumMesas");
