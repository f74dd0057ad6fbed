#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 8 s after its object shows, Jiff9 gives way to Jiff10.
class Cambio5 : public tutorials::TimedStep<Cambio5> {
 public:
  static void bind(gf::ClassBinder<Cambio5>& b);
  void effects();

  gf::ObjRef Jiff9, Jiff10;

  static constexpr float kLimit = 8;
};
