#pragma once
#include <cstddef>

#include "routes/RouteCursor.h"

// The tutorials' route cursor, for Hink, Grold and Hagob. Touching a goblin
// starts its route at the next "pgR" point; a "pg0", "pgR" or "pgMesa" point
// then takes a marker while the pointer moves straight and the last "pg0"
// point measured lies within 1.1 of the last accepted one; a "pg0" point
// takes none where the route stands already.
class CreadorRuta : public routes::RouteCursor {
 public:
  static void bind(gf::ClassBinder<CreadorRuta>& b);
  void onUpdate() override;
  void onContactBegin(const gf::Contact& c) override;

  // The goblins it draws for: the first three of the family.
  static constexpr std::size_t kGoblinsServed = 3;
  static constexpr float kLongestStep = 1.1f;

  bool movValido = false;  // the last move that counted was straight
  gf::Vec3 PrevLocation;
  gf::Vec3 Difference;
  gf::Vec3 pNuevo;         // the "pg0" point measured last
  float distancia = 0;
  bool proximidadValida = false;

 private:
  void limpiarPuntos();
};
