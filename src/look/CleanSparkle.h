#pragma once
#include "look/Presentation.h"

// A table sparkles the moment a goblin has finished scrubbing it: when the
// last of its cleaning children ("Mesa_Child_Hink" ...) goes back to "Idle".
class CleanSparkle : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<CleanSparkle>& b);
  void onUpdate() override;

  gf::ObjRef sparkle;  // the sparkle drawn over the table

 private:
  bool scrubbed_ = false;  // a goblin was scrubbing it in the last frame
};
