#pragma once
#include "platform/behaviour.h"

// Drops one obstacle on one of six candidate points when the level starts; the
// grid points beneath it switch themselves off.
class obstaculo : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<obstaculo>& b);
  void onCreated() override;

  gf::ObjRef p1, p2, p3, p4, p5, p6;  // the candidate points
  gf::ObjList puntos;                 // the draw's list; its first six are p1 to p6
  gf::ObjRef puntoEvento1;            // the point drawn
  gf::TemplateRef ObstaculoPrefab1;   // tagged "Obstaculo", with a trigger zone
  bool Evento = false;                // place the obstacle

 private:
  void lugarEvento();
};
