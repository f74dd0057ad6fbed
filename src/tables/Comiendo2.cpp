#include "tables/Comiendo2.h"

void Comiendo2::bind(gf::ClassBinder<Comiendo2>& b) {
  GF_FIELD(b, tiempo_Start);
  GF_FIELD(b, tiempo_End);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbientacion);
  GF_FIELD(b, MesasSuciasPequeñas);
  GF_FIELD(b, MesasSuciasPequeñas2);
  GF_FIELD(b, MesasSuciasPequeñas3);
  GF_FIELD(b, MesasSuciasMedianas);
  GF_FIELD(b, MesasSuciasMedianas2);
  GF_FIELD(b, MusicaEta);
}

void Comiendo2::endMeal() {
  clearAway();
  for (const gf::ObjRef* t : {&MesasSuciasPequeñas, &MesasSuciasPequeñas2, &MesasSuciasPequeñas3,
                              &MesasSuciasMedianas, &MesasSuciasMedianas2})
    t->setActive(true);
  handMusicBack();
}

GF_REGISTER(Comiendo2, "Comiendo2");
