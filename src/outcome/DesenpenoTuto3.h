#pragma once
#include "outcome/ExitCount.h"
#include "outcome/TutorialPanel.h"

// A tutorial's outcome that waits, as a level's does, for every goblin sent
// out to come into its zone, then loses on a dirty table or shows the
// tutorial's results with the level clocks. It stops no goblin and stores
// nothing.
class DesenpenoTuto3 : public outcome::ExitCount<outcome::TutorialPanel> {
 public:
  static void bind(gf::ClassBinder<DesenpenoTuto3>& b);
  void onUpdate() override;
  void onTriggerBegin(const gf::Contact& c) override;
};
