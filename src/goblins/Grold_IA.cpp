#include "goblins/Grold_IA.h"

std::int32_t Grold_IA::distanciaGrold = 0;
float Grold_IA::tiempoGrold = 0;
bool Grold_IA::stopGrold = false;

void Grold_IA::bind(gf::ClassBinder<Grold_IA>& b) {
  b.statik("distanciaGrold", &Grold_IA::distanciaGrold)
      .statik("tiempoGrold", &Grold_IA::tiempoGrold)
      .statik("stopGrold", &Grold_IA::stopGrold);
}

GF_REGISTER(Grold_IA, "Grold_IA");
