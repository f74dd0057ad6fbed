#include "look/PickPrompt.h"

#include "flow/UI_Ingame_Manager.h"
#include "routes/SeleccionPJ.h"

void PickPrompt::bind(gf::ClassBinder<PickPrompt>& b) {
  GF_FIELD(b, selection);
  GF_FIELD(b, prompt);
}

void PickPrompt::onUpdate() {
  using M = UI_Ingame_Manager;
  const gf::GameObject* o = selection.get();
  const auto* picks = o ? o->get<SeleccionPJ>() : nullptr;
  // The route clock runs from the route button; the countdown stands still
  // while the meal is served.
  const bool waiting = picks && picks->contadorButPress == 0 && M::activarCronometroGoblinRuta &&
                       M::activarTiempoGeneral && !M::activarCronometroGoblinPlay;
  prompt.setActive(waiting);
}

GF_REGISTER(PickPrompt, "PickPrompt");
