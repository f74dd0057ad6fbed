#pragma once
#include <cstdint>

#include "placement/TableCounter.h"

// The second tutorial's table store: it only counts and shows the contacts.
class MesasTuto2 : public placement::TableCounter<MesasTuto2> {
 public:
  static void bind(gf::ClassBinder<MesasTuto2>& b);
  void onUpdate() override;

  static std::int32_t cantT1;
  static std::int32_t cantT2;
};
