#pragma once
#include <cstdint>

#include "placement/TableCounter.h"

// The table store of an ordinary level: shows how many tables of each kind are
// left and offers the route button once it is empty.
class AlmNumMesas : public placement::TableCounter<AlmNumMesas> {
 public:
  static void bind(gf::ClassBinder<AlmNumMesas>& b);
  void onUpdate() override;

  gf::ObjRef BotonRuta;

  static std::int32_t cantT1;  // contacts of small tables with the store
  static std::int32_t cantT2;  // contacts of medium tables with the store
};
