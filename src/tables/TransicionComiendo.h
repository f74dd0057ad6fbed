#pragma once
#include "tables/Meal.h"

// The meal of a level, inside its dining scene "Comiendo": the countdown
// stands still for the meal's 3 s, then the level music comes back.
class TransicionComiendo : public tables::Meal<TransicionComiendo> {
 public:
  static constexpr float kMeal = 3;

  static void bind(gf::ClassBinder<TransicionComiendo>& b);
  void onStart() override;
  void endMeal();
};
