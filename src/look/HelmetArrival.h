#pragma once
#include <string>

#include "look/Presentation.h"

// A helmet of the results lands with its clang. The landing itself is the
// helmet's animation, which runs in real time (the level has stopped) and
// starts over each time the rating is shown; this plays the sound when the
// animation reaches `landsAt`.
class HelmetArrival : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<HelmetArrival>& b);
  void onUpdate() override;

  float landsAt = 0;  // seconds after the rating shows
  std::string sound;   // the level's sound effect, by name; empty: silent (a grey helmet)

 private:
  bool sounded_ = false;
  float last_ = 0;  // the animation's time in the last frame
};
