#pragma once
#include "look/Presentation.h"

// Once the meal is over and the route phase waits for its first pick, a
// prompt under the goblins' buttons says what to do next; it goes with the
// first pick (or Play). Drawing only.
class PickPrompt : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<PickPrompt>& b);
  void onUpdate() override;

  gf::ObjRef selection;  // the goblin selection, "SeleccionGoblins"
  gf::ObjRef prompt;     // the prompt, "Elige un goblin"
};
