#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 8 s after its object shows, Jiff10 gives way to Jiff11 and the Play button.
class Cambio6 : public tutorials::TimedStep<Cambio6> {
 public:
  static void bind(gf::ClassBinder<Cambio6>& b);
  void effects();

  gf::ObjRef Jiff10, Jiff11, BotonPlay;

  static constexpr float kLimit = 8;
};
