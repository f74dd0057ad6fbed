/*
 * On creation, copies six scene references into a list, draws one and clones the obstacle at that
 * point's position and rotation.
 */
#include "placement/obstaculo.h"

void obstaculo::bind(gf::ClassBinder<obstaculo>& b) {
  GF_FIELD(b, p1);
  GF_FIELD(b, p2);
  GF_FIELD(b, p3);
  GF_FIELD(b, p4);
  GF_FIELD(b, p5);
  GF_FIELD(b, p6);
  GF_FIELD(b, puntos);
  GF_FIELD(b, puntoEvento1);
  GF_FIELD(b, ObstaculoPrefab1);
  GF_FIELD(b, Evento);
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
  // A candidate left unset can be drawn too; the level then starts without an obstacle, as there
  // is no second draw.
  if (!at) return;
  clone(ObstaculoPrefab1, at->position(), at->rotation());
}

GF_REGISTER(obstaculo, "obstaculo");
