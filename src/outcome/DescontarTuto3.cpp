#include "outcome/DescontarTuto3.h"

float DescontarTuto3::tiempo = 60;
float DescontarTuto3::tiempoNivel = 0;
float DescontarTuto3::tiempoEnPartida = 0;
float DescontarTuto3::tiempoDesdePlay = 0;
bool DescontarTuto3::activarCronometroGoblinPlay = false;

void DescontarTuto3::bind(gf::ClassBinder<DescontarTuto3>& b) {
  b.statik("tiempo", &DescontarTuto3::tiempo)
      .statik("tiempoNivel", &DescontarTuto3::tiempoNivel)
      .statik("tiempoEnPartida", &DescontarTuto3::tiempoEnPartida)
      .statik("tiempoDesdePlay", &DescontarTuto3::tiempoDesdePlay)
      .statik("activarCronometroGoblinPlay", &DescontarTuto3::activarCronometroGoblinPlay);
}

GF_REGISTER(DescontarTuto3, "DescontarTuto3");
