#pragma once
#include "platform/behaviour.h"

// The goblin activator. It waits, disabled, on the level's controller object
// until the flow controller enables it on Play.
class PjComponentController : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<PjComponentController>& b);
};
