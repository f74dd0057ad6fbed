#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 8 s after its object shows, Jiff7 gives way to Jiff8.
class Cambio3 : public tutorials::TimedStep<Cambio3> {
 public:
  static void bind(gf::ClassBinder<Cambio3>& b);
  void effects();

  gf::ObjRef Jiff7, Jiff8;

  static constexpr float kLimit = 8;
};
