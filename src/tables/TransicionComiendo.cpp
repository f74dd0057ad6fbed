/*
 * Holds the static general-time flag false from the start of the meal until endMeal raises it
 * again.
 */
#include "tables/TransicionComiendo.h"

#include "flow/UI_Ingame_Manager.h"
#include "game/order.h"

void TransicionComiendo::bind(gf::ClassBinder<TransicionComiendo>& b) {
  b.order(game::order::kDiningTransition);
  GF_FIELD(b, tiempo_Start);
  GF_FIELD(b, tiempo_End);
  GF_FIELD(b, Comiendo);
  GF_FIELD(b, SfxAmbientacion);
  GF_FIELD(b, MusicaEta);
}

// The flag is static, so it does not go back to true when this object goes.
void TransicionComiendo::onStart() { UI_Ingame_Manager::activarTiempoGeneral = false; }

void TransicionComiendo::endMeal() {
  UI_Ingame_Manager::activarTiempoGeneral = true;
  clearAway();
  handMusicBack();
}

GF_REGISTER(TransicionComiendo, "TransicionComiendo");
