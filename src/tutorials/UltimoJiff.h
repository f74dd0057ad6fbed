#pragma once
#include "tutorials/TimedStep.h"

// Tutorial 3's ending: 2 s after the final dialogue shows, the panel back to the menu.
class UltimoJiff : public tutorials::TimedStep<UltimoJiff> {
 public:
  static void bind(gf::ClassBinder<UltimoJiff>& b);
  void effects();

  gf::ObjRef JiffFinal;  // the panel with the button back to the menu

  static constexpr float kLimit = 2;
};
