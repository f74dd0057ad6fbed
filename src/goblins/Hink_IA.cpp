#include "goblins/Hink_IA.h"

std::int32_t Hink_IA::distanciaHink = 0;
float Hink_IA::tiempoHink = 0;
bool Hink_IA::stopHink = false;

void Hink_IA::bind(gf::ClassBinder<Hink_IA>& b) {
  b.statik("distanciaHink", &Hink_IA::distanciaHink)
      .statik("tiempoHink", &Hink_IA::tiempoHink)
      .statik("stopHink", &Hink_IA::stopHink);
}

GF_REGISTER(Hink_IA, "Hink_IA");
