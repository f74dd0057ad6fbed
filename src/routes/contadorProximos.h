#pragma once
#include "platform/behaviour.h"

// A step counter the tutorials' scenes carry beside their route cursor. It
// counts nothing: its creation and frame steps are empty, and nothing asks it
// for a step.
class contadorProximos : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<contadorProximos>& b);
};
