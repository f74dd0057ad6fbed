#pragma once

#include "platform/behaviour.h"

// The background-music holder: the first one created is kept across every
// scene load; any later one destroys its own object at once.
class BGSoundScript : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<BGSoundScript>& b);
  void onCreated() override;

  // The object of the holder being kept; empty until the first one is created.
  static gf::ObjRef instance;
};
