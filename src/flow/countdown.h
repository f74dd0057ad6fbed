#pragma once
#include "platform/behaviour.h"

namespace flow {

// A countdown's clock, as the levels and the tutorials show it: a blank and
// the whole seconds left, yellow once `yellowAt` is reached and red at
// `redAt`. The colour is never set back: a countdown only runs down.
struct Countdown {
  static constexpr gf::Color kYellow{1.0f, 0.922f, 0.016f, 1.0f};
  static constexpr gf::Color kRed{1.0f, 0.0f, 0.0f, 1.0f};

  static void show(const gf::CompRef<gf::Text>& clock, float left, float yellowAt, float redAt);
};

}  // namespace flow
