#pragma once
#include "tutorials/TimedStep.h"

// A button that shows 3 s after its object does, so that a panel is read before it is passed.
class TiempoBoton : public tutorials::TimedStep<TiempoBoton> {
 public:
  static void bind(gf::ClassBinder<TiempoBoton>& b);
  void effects();

  gf::ObjRef BotonSiguiente;

  static constexpr float kLimit = 3;
};
