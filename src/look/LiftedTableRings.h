#pragma once
#include <optional>
#include <vector>

#include "look/Presentation.h"
#include "platform/behaviour.h"

// A tile's placement rings (free or taken, the point's first four children,
// which pGrilla shows and hides) are drawn only while a table the player
// holds is over the tile. A placed table shows its own ring instead
// (TableLift), so that it looks the same whatever passes over it.
class LiftedTableRings : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<LiftedTableRings>& b);
  void onContactBegin(const gf::Contact& c) override;
  void onContactEnd(const gf::Contact& c) override;
  void onUpdate() override;

 private:
  std::vector<gf::ObjRef> tables_;  // the tables whose body touches the tile
  // What the rings were last set to: every tile runs this each frame, and
  // only a change needs their four sprites looked up.
  std::optional<bool> shown_;
};
