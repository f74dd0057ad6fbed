#pragma once
#include "platform/behaviour.h"

// Tutorial 1: a spot of the floor that shows Jiff7 when Hink's route reaches
// it, that is when one of his markers begins touching it.
class LLegadaDialogo : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<LLegadaDialogo>& b);
  void onContactBegin(const gf::Contact& c) override;

  gf::ObjRef Jiff7;
};
