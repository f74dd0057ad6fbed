#pragma once

#include "platform/behaviour.h"

// Saving is the outcome's job (it saves after each better rating); this
// behaviour's operation stores nothing.
class Guardado : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Guardado>& b) { GF_OP(b, guardarData); }
  void guardarData() {}
};
