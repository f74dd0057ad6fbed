/*
 * Defines the controller's two static members, binds both by name and registers the class.
 */
#include "outcome/ActivateDesempñeoW.h"

std::string ActivateDesempñeoW::nombreNivel;
std::int32_t ActivateDesempñeoW::compensacion = 0;

void ActivateDesempñeoW::bind(gf::ClassBinder<ActivateDesempñeoW>& b) {
  b.statik("nombreNivel", &ActivateDesempñeoW::nombreNivel)
      .statik("compensacion", &ActivateDesempñeoW::compensacion);
}

GF_REGISTER(ActivateDesempñeoW, "ActivateDesempñeoW");
