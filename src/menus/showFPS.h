#pragma once

#include "platform/behaviour.h"

// A frame-rate readout: the smallest whole number not below 1 over an
// exponential average of the scaled frame time. While time is frozen the
// average decays toward 0 and the figure grows without bound; past
// kMostShown (or when it is infinite) the readout shows "∞".
class showFPS : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<showFPS>& b);
  void onStart() override { average_ = deltaTime; }
  void onUpdate() override;

  gf::CompRef<gf::Text> fpsText;
  float deltaTime = 0;  // the smoothed frame time, in seconds

  static constexpr double kMostShown = 9999;

 private:
  // The average itself. In a float it stalls a few units of its last place
  // short of a steady frame time (60 frames a second would read 61).
  double average_ = 0;
};
