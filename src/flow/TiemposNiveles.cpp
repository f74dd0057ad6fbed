#include "flow/TiemposNiveles.h"

#include "flow/UI_Ingame_Manager.h"
#include "game/levels.h"
#include "game/order.h"
#include "outcome/ActivateDesempneoW.h"

void TiemposNiveles::bind(gf::ClassBinder<TiemposNiveles>& b) { b.order(game::order::kLevelCatalogue); }

void TiemposNiveles::onStart() {
  // A scene outside the catalogue keeps whatever the previous level left.
  const game::LevelCatalogue::Level* l = game::LevelCatalogue::find(activeScene());
  if (!l) return;
  UI_Ingame_Manager::tiempo = l->countdown;
  ActivateDesempñeoW::compensacion = l->compensation;
}

GF_REGISTER(TiemposNiveles, "TiemposNiveles");
