#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 1: 8 s after its object shows, Jiff8 gives way to Jiff9 and MarcoTiempo.
class Cambio4 : public tutorials::TimedStep<Cambio4> {
 public:
  static void bind(gf::ClassBinder<Cambio4>& b);
  void effects();

  gf::ObjRef MarcoTiempo, Jiff8, Jiff9;

  static constexpr float kLimit = 8;
};
