#pragma once
#include <cstdint>

#include "placement/TableCounter.h"

// Holds nothing itself; its nested store serves the last tutorial.
class MesasTutorialUlti : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<MesasTutorialUlti>& b);

  // The last tutorial's table store: the route button as in a level, and the
  // medium tables come out once the small ones are placed.
  class AlmNumMesas : public placement::TableCounter<AlmNumMesas> {
   public:
    static void bind(gf::ClassBinder<AlmNumMesas>& b);
    void onUpdate() override;
    void afterContactEnd(bool mediumTable);

    gf::ObjRef BotonRuta;
    gf::ObjRef MesaMediana, MesaMediana2;

    static std::int32_t cantT1;
    static std::int32_t cantT2;
  };
};
