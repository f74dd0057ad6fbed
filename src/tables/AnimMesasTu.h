#pragma once
#include "tables/TableCleaning.h"

// A tutorial table: Hink and Grold clean it in 1 s (small) or 2 s (medium),
// its overlay hides, and it keeps its tag; the tutorial shows its dirt.
class AnimMesasTu
    : public tables::TableCleaning<AnimMesasTu, tables::CleaningRules{.goblins = 2, .goblinTimes = false,
                                                                       .overlays = true, .retag = false,
                                                                       .findsSound = true}> {
 public:
  static void bind(gf::ClassBinder<AnimMesasTu>& b);
};
