#include "outcome/ActivateDesempneoW.h"

std::string ActivateDesempñeoW::nombreNivel;
std::int32_t ActivateDesempñeoW::compensacion = 0;

void ActivateDesempñeoW::bind(gf::ClassBinder<ActivateDesempñeoW>& b) {
  GF_STATIC(b, nombreNivel);
  GF_STATIC(b, compensacion);
}

GF_REGISTER(ActivateDesempñeoW, "ActivateDesempñeoW");
