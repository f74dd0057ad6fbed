#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "game/goblins.h"
#include "outcome/ExitCount.h"
#include "outcome/OutcomePanel.h"

// The level's outcome controller, on the exit zone that Play opens. When it
// starts it rebuilds the helmet total from the level ratings; then it counts
// the goblins coming in and, once every goblin sent out is in, the level is
// lost on a dirty table and won otherwise. A win fills the results panel,
// rates the level and stores the rating when it beats the stored one.
class ActivateDesempñeoW : public outcome::ExitCount<outcome::OutcomePanel> {
 public:
  static void bind(gf::ClassBinder<ActivateDesempñeoW>& b);
  void onStart() override;
  void onUpdate() override;
  void onTriggerBegin(const gf::Contact& c) override;

  // Marks every goblin with an object of its tag in this frame as sent out.
  void GoblinsSeleccionados();

  gf::CompRef<gf::Text> tiempoRuta;
  gf::CompRef<gf::Text> tiempoUbicacionMesas;
  float espacioAux = 0;  // 100 x the cells walked by the goblins sent out
  // By the family's order; bound as textTiempoHink, textDistanciaHink, HinkActivo ...
  std::array<gf::CompRef<gf::Text>, game::kGoblins.size()> textTiempo;
  std::array<gf::CompRef<gf::Text>, game::kGoblins.size()> textDistancia;
  std::int32_t temporalComparacion = 0;  // the level's rating before this win
  std::int32_t cantidadCascos = 0;       // the helmet total as this controller knows it
  std::array<bool, game::kGoblins.size()> activo{};  // sent out in this level; never set back
  std::int32_t celdasEstapa = 0;  // the floor's cells for the space score

  static std::string nombreNivel;     // progress key of the level just won
  static std::int32_t compensacion;   // added to the space score

 private:
  void win();
  void keepBest(std::int32_t rating);
};
