#pragma once
#include <cstdint>

#include "placement/TableCounter.h"

// The first tutorial's table store: the medium tables come out once the small
// ones are placed, and the last medium table to leave moves the dialogue on and
// offers the route button.
class MesasTuto : public placement::TableCounter<MesasTuto> {
 public:
  static void bind(gf::ClassBinder<MesasTuto>& b);
  void onUpdate() override;
  void afterContactEnd(bool mediumTable);

  gf::ObjRef Jiff3, Jiff4;
  gf::ObjRef MesaMediana, MesaMediana2;
  gf::ObjRef BotonRuta;

  static std::int32_t cantT1;
  static std::int32_t cantT2;
};
