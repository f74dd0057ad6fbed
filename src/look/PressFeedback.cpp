/*
 * Restarts the bounce from its beginning and plays sonido at each press.
 */
#include "look/PressFeedback.h"

void PressFeedback::bind(gf::ClassBinder<PressFeedback>& b) {
  GF_FIELD(b, sonido);
  GF_OP(b, OnPress);
}

void PressFeedback::OnPress() {
  replay("Pulsa");
  playEffect(sonido);
}

GF_REGISTER(PressFeedback, "PressFeedback");
