#pragma once
#include "platform/behaviour.h"

namespace tables {

// The dirty overlays of a tutorial's tables, which its meal leaves showing
// when it ends (the meal itself, or tutorial 1's own step after it).
struct DirtyTables {
  gf::ObjRef MesasSuciasPequeñas, MesasSuciasPequeñas2, MesasSuciasPequeñas3;
  gf::ObjRef MesasSuciasMedianas, MesasSuciasMedianas2;

  template <class Self>
  static void bindDirtyTables(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, MesasSuciasPequeñas);
    GF_FIELD(b, MesasSuciasPequeñas2);
    GF_FIELD(b, MesasSuciasPequeñas3);
    GF_FIELD(b, MesasSuciasMedianas);
    GF_FIELD(b, MesasSuciasMedianas2);
  }

  void showDirtyTables() const {
    for (const gf::ObjRef* t : {&MesasSuciasPequeñas, &MesasSuciasPequeñas2, &MesasSuciasPequeñas3,
                                &MesasSuciasMedianas, &MesasSuciasMedianas2})
      t->setActive(true);
  }
};

}  // namespace tables
