#pragma once
#include "tables/TableCleaning.h"

// A table without dirty overlays: Hink and Grold clean it in 1 s or 2 s,
// with the cleaning sound the scene gives it, and it keeps its tag.
class MesasAnim
    : public tables::TableCleaning<MesasAnim, tables::CleaningRules{.goblins = 2, .goblinTimes = false,
                                                                     .overlays = false, .retag = false,
                                                                     .findsSound = false}> {
 public:
  static void bind(gf::ClassBinder<MesasAnim>& b);
};
