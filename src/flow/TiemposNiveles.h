#pragma once

#include "platform/behaviour.h"

// Present in every level scene: when it starts, it writes the level's
// countdown and compensation from the level catalogue (game/levels.h),
// before the flow controller reads them.
class TiemposNiveles : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<TiemposNiveles>& b);
  void onStart() override;
};
