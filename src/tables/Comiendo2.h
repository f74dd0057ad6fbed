#pragma once
#include "tables/Meal.h"

// A tutorial's meal: 6 s, the countdown left alone, and at its end the
// scene's dirty tables are shown by the meal itself.
class Comiendo2 : public tables::Meal<Comiendo2> {
 public:
  static constexpr float kMeal = 6;

  static void bind(gf::ClassBinder<Comiendo2>& b);
  void endMeal();

  gf::ObjRef MesasSuciasPequeñas;
  gf::ObjRef MesasSuciasPequeñas2;
  gf::ObjRef MesasSuciasPequeñas3;
  gf::ObjRef MesasSuciasMedianas;
  gf::ObjRef MesasSuciasMedianas2;
};
