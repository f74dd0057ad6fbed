#pragma once
#include "tables/TableCleaning.h"

// The first tutorial's table: cleans as AnimMesasTu does, and when it starts
// it moves the tutorial's dialogue on (Jiff3 off, Jiff4 and the waiters on).
class MesasTutorial1
    : public tables::TableCleaning<MesasTutorial1, tables::CleaningRules{.goblins = 2, .goblinTimes = false,
                                                                          .overlays = true, .retag = false,
                                                                          .findsSound = true}> {
 public:
  static void bind(gf::ClassBinder<MesasTutorial1>& b);
  void onStart() override;

  gf::ObjRef Jiff3;
  gf::ObjRef Jiff4;
  gf::ObjRef Mozos;
};
