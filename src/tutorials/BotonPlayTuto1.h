#pragma once
#include "platform/behaviour.h"

// Tutorial 1: shows the Play button the first time its object is active.
class BotonPlayTuto1 : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<BotonPlayTuto1>& b);
  void onStart() override;

  gf::ObjRef BotonPlay;
};
