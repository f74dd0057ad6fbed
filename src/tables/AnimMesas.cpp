#include "tables/AnimMesas.h"

void AnimMesas::bind(gf::ClassBinder<AnimMesas>& b) {
  bindCleaning(b);
  GF_FIELD(b, comiendo);
  GF_FIELD(b, cerrarComiendo);
  GF_OP(b, MesaT1SuciaOn);
  GF_OP(b, MesaT2SuciaOn);
}

void AnimMesas::onStart() {
  comiendo = find(game::kPlacementSwitch);
  TableCleaning::onStart();
}

// Scheduled once, the first frame the switch is seen off; a table that is
// neither kind then (already cleaned) gets no overlay, and a table cleaned
// before its overlay shows gets it all the same.
void AnimMesas::onUpdate() {
  if (!comiendo || comiendo.activeInHierarchy() || cerrarComiendo) return;
  if (self().tag() == game::kSmallTable) invoke(&AnimMesas::MesaT1SuciaOn, kDirtyAfter);
  if (self().tag() == game::kMediumTable) invoke(&AnimMesas::MesaT2SuciaOn, kDirtyAfter);
  cerrarComiendo = true;
}

void AnimMesas::MesaT1SuciaOn() { MesaPequeñasSucia.setActive(true); }
void AnimMesas::MesaT2SuciaOn() { MesaMedianaSucia.setActive(true); }

GF_REGISTER(AnimMesas, "AnimMesas");
