#include "goblins/Hagob_IA.h"

std::int32_t Hagob_IA::distanciaHagob = 0;
float Hagob_IA::tiempoHagob = 0;
bool Hagob_IA::stopHagob = false;

void Hagob_IA::bind(gf::ClassBinder<Hagob_IA>& b) {
  b.statik("distanciaHagob", &Hagob_IA::distanciaHagob)
      .statik("tiempoHagob", &Hagob_IA::tiempoHagob)
      .statik("stopHagob", &Hagob_IA::stopHagob);
}

GF_REGISTER(Hagob_IA, "Hagob_IA");
