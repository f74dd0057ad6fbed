#include "goblins/Shagal_IA.h"

std::int32_t Shagal_IA::distanciaShagal = 0;
float Shagal_IA::tiempoShagal = 0;
bool Shagal_IA::stopShagal = false;

void Shagal_IA::bind(gf::ClassBinder<Shagal_IA>& b) {
  b.statik("distanciaShagal", &Shagal_IA::distanciaShagal)
      .statik("tiempoShagal", &Shagal_IA::tiempoShagal)
      .statik("stopShagal", &Shagal_IA::stopShagal);
}

GF_REGISTER(Shagal_IA, "Shagal_IA");
