#include "outcome/DescontarTuto3.h"

float DescontarTuto3::tiempo = 60;
float DescontarTuto3::tiempoNivel = 0;
float DescontarTuto3::tiempoEnPartida = 0;
float DescontarTuto3::tiempoDesdePlay = 0;
bool DescontarTuto3::activarCronometroGoblinPlay = false;

void DescontarTuto3::bind(gf::ClassBinder<DescontarTuto3>& b) {
  GF_STATIC(b, tiempo);
  GF_STATIC(b, tiempoNivel);
  GF_STATIC(b, tiempoEnPartida);
  GF_STATIC(b, tiempoDesdePlay);
  GF_STATIC(b, activarCronometroGoblinPlay);
}

GF_REGISTER(DescontarTuto3, "DescontarTuto3");
