#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 8 s after its object shows, Jiff3 gives way to Jiff5 and MarcarRuta.
class Cambio2 : public tutorials::TimedStep<Cambio2> {
 public:
  static void bind(gf::ClassBinder<Cambio2>& b);
  void effects();

  gf::ObjRef MarcarRuta, Jiff3, Jiff5;

  static constexpr float kLimit = 8;
};
