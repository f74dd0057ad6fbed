#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 5 s after its object shows, Jiff6 gives way to Jiff7.
class Cambio8 : public tutorials::TimedStep<Cambio8> {
 public:
  static void bind(gf::ClassBinder<Cambio8>& b);
  void effects();

  gf::ObjRef Jiff6, Jiff7;

  static constexpr float kLimit = 5;
};
