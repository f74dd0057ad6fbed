#pragma once
#include <string>

#include "look/Presentation.h"

// A button that answers its press with a bounce and a sound of its own, on
// top of what it does: bound as one more of the button's operations
// (OnPress), so that it answers exactly the clicks that run.
class PressFeedback : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<PressFeedback>& b);
  void OnPress();

  std::string sound;  // the level's sound effect, by name
};
