#pragma once
#include "look/Presentation.h"

// A goblin's start door swings and knocks when the route's quill touches it,
// where the goblin's route begins.
class DoorOpening : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<DoorOpening>& b);
  void onContactBegin(const gf::Contact& c) override;
};
