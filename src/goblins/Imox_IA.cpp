#include "goblins/Imox_IA.h"

std::int32_t Imox_IA::distanciaImox = 0;
float Imox_IA::tiempoImox = 0;
bool Imox_IA::stopImox = false;

void Imox_IA::bind(gf::ClassBinder<Imox_IA>& b) {
  b.statik("distanciaImox", &Imox_IA::distanciaImox)
      .statik("tiempoImox", &Imox_IA::tiempoImox)
      .statik("stopImox", &Imox_IA::stopImox);
}

GF_REGISTER(Imox_IA, "Imox_IA");
