#pragma once
#include "platform/behaviour.h"

// The look of a goblin's selection button once it reads "Lock": a goblin the
// level does not offer (locked from the start) shows a padlock over a dimmed
// face; a goblin already picked shows a tick. Drawing only: the selection
// reads the tag itself.
class SelectionButtonLook : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<SelectionButtonLook>& b);
  void onCreated() override;
  void onUpdate() override;

  gf::ObjRef padlock;  // the padlock over the face
  gf::ObjRef tick;     // the tick of a picked goblin
  gf::Color lockedColor{0.45f, 0.45f, 0.45f, 1};
  bool offered = false;  // "Unlock" when the level began
};
