#pragma once
#include <string>

#include "platform/behaviour.h"

// The splash's timer: waits, plays "Fade Out" on its own object's animation
// player, then loads `scene` at once. A press or a key during the wait starts
// the fade there and then.
class Fades : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<Fades>& b);
  void onUpdate() override;

  float segSt = 0;         // seconds waited before the fade
  float segCh = 0;         // seconds since the fade began
  bool fadeOutOn = false;  // the fade has begun
  std::string scene;       // loaded when the fade is over

  static constexpr float kWait = 5;
  static constexpr float kFade = 3;
};
