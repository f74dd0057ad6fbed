#pragma once
#include "outcome/OutcomePanel.h"

namespace outcome {

// The tutorials' results: one goblin's time and Hink's distance, the space
// score over the tutorial floor and the helmets. Nothing is stored.
class TutorialPanel : public OutcomePanel {
 public:
  gf::CompRef<gf::Text> goblinTime;
  gf::CompRef<gf::Text> goblinDistance;

  template <class C>
  static void bind(gf::ClassBinder<C>& b) {
    OutcomePanel::bind(b);
    GF_FIELD(b, goblinTime);
    GF_FIELD(b, goblinDistance);
  }

 protected:
  // Fills the panel: `goblinClock` is the goblin's time, `used` the seconds of
  // countdown used (which the rating reads) and `shownUsed` the same as the
  // panel writes it.
  void showResults(float goblinClock, float used, float shownUsed);
};

}  // namespace outcome
