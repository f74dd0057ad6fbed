#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "look/Presentation.h"

// Where two or more routes take the same cell, the later marker would hide
// the earlier: each route's marker and step there are drawn side by side
// instead (nudged along a diagonal, so that routes that share a row or a
// column run beside each other too), and every route can be followed to its
// end. Drawing only: the markers stay where the routes put them.
class SharedRoutes : public look::Presentation {
 public:
  static void bind(gf::ClassBinder<SharedRoutes>& b);
  void onUpdate() override;

  float spacing = 0.34f;     // world units between two routes' pictures on one cell, along each axis
  gf::ObjRef cursor;         // the route cursor: routes change only while it is on

 private:
  struct Placed {
    long x, y;          // the cell
    std::size_t goblin;  // in the family's order
    gf::GameObject* marker;
  };
  std::vector<Placed> placed_;  // kept from frame to frame, so as not to allocate
};
