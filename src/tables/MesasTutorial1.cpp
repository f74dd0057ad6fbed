/*
 * Adds three object references to the shared table cleaning and switches them at start.
 */
#include "tables/MesasTutorial1.h"

void MesasTutorial1::bind(gf::ClassBinder<MesasTutorial1>& b) {
  bindCleaning(b);
  GF_FIELD(b, Jiff3);
  GF_FIELD(b, Jiff4);
  GF_FIELD(b, Mozos);
}

void MesasTutorial1::onStart() {
  // The base start must still run: it looks up the sound that cleaning plays.
  TableCleaning::onStart();
  Jiff3.setActive(false);
  Jiff4.setActive(true);
  Mozos.setActive(true);
}

GF_REGISTER(MesasTutorial1, "MesasTutorial1");
