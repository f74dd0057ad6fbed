#pragma once

#include "platform/behaviour.h"

// The background-music holder; only one lives across scene loads.
class BGSoundScript : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<BGSoundScript>& b);

  // The object of the holder being kept; empty until the first one is created.
  static gf::ObjRef instance;
};
