#pragma once
#include "platform/behaviour.h"

namespace tutorials {

// The tutorials' timed steps: a timer that counts the scaled time of the
// frames in which its object is active (and the step enabled), from 0 when the
// scene loads and never reset, so that it goes on from where it stopped when
// its object is shown again. From `Self::kLimit` seconds on, every such frame
// applies the step's effects (`Self::effects()`); a step whose effects hide its
// own object therefore acts once.
template <class Self>
class TimedStep : public gf::Behaviour {
 public:
  float tiempo_Start = 0;
  float tiempo_End = Self::kLimit;

  void onUpdate() override {
    tiempo_Start += dt();
    if (tiempo_Start >= tiempo_End) static_cast<Self&>(*this).effects();
  }

 protected:
  static void bindTimer(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, tiempo_Start);
    GF_FIELD(b, tiempo_End);
  }
};

}  // namespace tutorials
