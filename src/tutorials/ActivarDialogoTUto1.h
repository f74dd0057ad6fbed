#pragma once
#include "platform/behaviour.h"

// Tutorial 1: a zone of the floor that, once Hink's route enters it, shows
// Jiff8 and clears the screen around it.
class ActivarDialogoTUto1 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<ActivarDialogoTUto1>& b);
  void onTriggerBegin(const gf::Contact& c) override;

  gf::ObjRef Jiff8;
  gf::ObjRef MesaIdle1, MesaIdle2;
  gf::ObjRef BotonRuta;
  gf::ObjRef MarcoTiempo;
  gf::ObjRef Mozos;
};
