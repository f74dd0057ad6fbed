#pragma once
#include "platform/behaviour.h"

// Kept so that scenes may carry it; it does nothing.
class DestruccionVisualFeedback : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<DestruccionVisualFeedback>& b);
};
