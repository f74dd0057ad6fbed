#pragma once
#include "look/Presentation.h"
#include "platform/behaviour.h"

class dragNdrop;

// A table as the player places it: lifted with its shadow while dragged, set
// down with a little settle on a free tile, eased back home from where it
// was let go when it cannot stand there, each with its sound; and, standing
// on the floor, the ring that says it is placed. It reads the drag
// (dragNdrop) and changes nothing the game reads.
class TableLift : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<TableLift>& b);
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;
  void onUpdate() override;

  // Dragged by the player right now.
  bool lifted() const { return lifted_; }

  gf::ObjRef ring;  // the ring of a placed table

 private:
  // Null once the placement phase is over: the table no longer moves.
  const dragNdrop* drag() const;

  bool lifted_ = false;
  gf::Vec3 held_;  // where the dragged table was last drawn
};
