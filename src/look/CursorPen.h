#pragma once
#include "look/Presentation.h"

// The route cursor's pen is drawn only once a route has begun at a start
// door: before that it would sit on the board, looking like something to
// drag. Drawing only.
class CursorPen : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<CursorPen>& b);
  void onUpdate() override;
};
