#pragma once
#include <string>

#include "look/Presentation.h"

// A goblin's selection button pops with a cheer when the goblin is picked:
// its tag turns from "Unlock" to "Lock" then (SeleccionPJ).
class PickedGoblinPop : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<PickedGoblinPop>& b);
  void onStart() override;
  void onUpdate() override;

 private:
  std::string tag_;  // the tag it had in the last frame
};
