#include "placement/obstaculo.h"

void obstaculo::bind(gf::ClassBinder<obstaculo>& b) {
  b.field("p1", &obstaculo::p1)
      .field("p2", &obstaculo::p2)
      .field("p3", &obstaculo::p3)
      .field("p4", &obstaculo::p4)
      .field("p5", &obstaculo::p5)
      .field("p6", &obstaculo::p6)
      .field("puntos", &obstaculo::puntos)
      .field("puntoEvento1", &obstaculo::puntoEvento1)
      .field("ObstaculoPrefab1", &obstaculo::ObstaculoPrefab1)
      .field("Evento", &obstaculo::Evento);
}

void obstaculo::onCreated() {
  Evento = true;
  // The draw indexes six entries, so a shorter list from the scene is grown.
  if (puntos.size() < 6) puntos.resize(6);
  puntos[0] = p1;
  puntos[1] = p2;
  puntos[2] = p3;
  puntos[3] = p4;
  puntos[4] = p5;
  puntos[5] = p6;
  lugarEvento();
}

void obstaculo::lugarEvento() {
  if (!Evento) return;
  puntoEvento1 = puntos[static_cast<std::size_t>(randomRange(0, 6))];
  gf::GameObject* at = puntoEvento1.get();
  if (!at) return;
  clone(ObstaculoPrefab1, at->position(), at->rotation());
}

GF_REGISTER(obstaculo, "obstaculo");
