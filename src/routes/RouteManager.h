#pragma once
#include <string>

#include "game/rules/floor.h"
#include "routes/RouteCursor.h"

// The level's route cursor. A start door gives it the goblin whose route it
// draws; then each grid point it touches takes a marker of that goblin when
// the step alternates white and black (a step in a row or a column), and
// always next to a table. Tables and the points under them block.
class RouteManager : public routes::RouteCursor {
 public:
  static void bind(gf::ClassBinder<RouteManager>& b);
  void onCreated() override;
  void onUpdate() override;  // follows the pointer
  void onContactBegin(const gf::Contact& c) override;

  bool boolR = false;      // the contact being handled is with something that blocks
  std::string pColor;      // the tag of the last accepted point
  // No point farther than this from the last accepted one is taken: one step
  // along a row or a column (1.0) passes, a diagonal (1.41) or a jump does not.
  float dPermitida = rules::kStepBound;
  bool proximidadValida = false;  // the last step measured was within dPermitida

 private:
  // A new route from `door`: the next white or black point is its first.
  void limpiarPuntos(const gf::GameObject& door);
  // Measures the step from pViejo to `p` into proximidadValida.
  bool withinStep(gf::Vec3 p);
};
