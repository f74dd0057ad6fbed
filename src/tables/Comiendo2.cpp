#include "tables/Comiendo2.h"

void Comiendo2::bind(gf::ClassBinder<Comiendo2>& b) {
  GF_FIELD(b, tiempo_Start);
  GF_FIELD(b, tiempo_End);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbientacion);
  bindDirtyTables(b);
  GF_FIELD(b, MusicaEta);
}

// clearAway switches off the scene this behaviour lives in, yet the rest of this call still runs.
void Comiendo2::endMeal() {
  clearAway();
  showDirtyTables();
  handMusicBack();
}

GF_REGISTER(Comiendo2, "Comiendo2");
