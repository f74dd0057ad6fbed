#pragma once
#include "tables/TableCleaning.h"
#include "tables/TransicionComiendo.h"

// The cleaning of a level's table, for all five goblins, each for its own
// time. It also makes the table dirty: 3 s after the placement phase ends
// (the meal's length), the dirty overlay of its size shows.
class AnimMesas
    : public tables::TableCleaning<AnimMesas, tables::CleaningRules{.goblins = 5, .goblinTimes = true, .overlays = true,
                                                                     .retag = true, .findsSound = true}> {
 public:
  static void bind(gf::ClassBinder<AnimMesas>& b);
  void onStart() override;
  void onUpdate() override;
  void MesaT1SuciaOn();
  void MesaT2SuciaOn();

  // The tables turn dirty as the meal ends.
  static constexpr float kDirtyAfter = TransicionComiendo::kMeal;

  gf::ObjRef comiendo;          // the placement switch, "NegarDrag"
  bool cerrarComiendo = false;  // the overlay is scheduled
};
