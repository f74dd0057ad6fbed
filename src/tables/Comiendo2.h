#pragma once
#include "tables/DirtyTables.h"
#include "tables/Meal.h"

// A tutorial's meal: 6 s, the countdown left alone, and at its end the
// scene's dirty tables are shown by the meal itself.
class Comiendo2 : public tables::Meal<Comiendo2>, public tables::DirtyTables {
 public:
  static constexpr float kMeal = 6;

  static void bind(gf::ClassBinder<Comiendo2>& b);
  void endMeal();
};
