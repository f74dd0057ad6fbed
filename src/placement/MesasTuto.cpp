/*
 * Shows the contact counts every frame and advances the tutorial when a contact ends.
 */
#include "placement/MesasTuto.h"

std::int32_t MesasTuto::cantT1 = 0;
std::int32_t MesasTuto::cantT2 = 0;

void MesasTuto::bind(gf::ClassBinder<MesasTuto>& b) {
  bindCounts(b);
  GF_FIELD(b, Jiff3);
  GF_FIELD(b, Jiff4);
  GF_FIELD(b, MesaMediana);
  GF_FIELD(b, MesaMediana2);
  GF_FIELD(b, BotonRuta);
}

void MesasTuto::onUpdate() { showCounts(1); }

void MesasTuto::afterContactEnd(bool mediumTable) {
  // The flag is needed because cantT2 can also be 0 when a small table leaves, which must not
  // offer the route button.
  if (mediumTable && cantT2 == 0) {
    Jiff3.setActive(false);
    Jiff4.setActive(true);
    BotonRuta.setActive(true);
  }
  // Any contact that ends, whatever it was with.
  if (cantT1 == 0) {
    MesaMediana.setActive(true);
    MesaMediana2.setActive(true);
  }
}

GF_REGISTER(MesasTuto, "MesasTuto");
