#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "game/goblins.h"
#include "platform/behaviour.h"

// The goblin selection of the route phase. Each pick of a goblin whose
// button is "Unlock" fills the next of three slots with the goblin's route
// template and its start doors, sends the goblin to wait behind its door,
// and locks the button; a fourth pick only counts and locks. The route
// button makes the five buttons pressable.
class SeleccionPJ : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<SeleccionPJ>& b);

  // OnClickHink ... OnClickImox, bound under the family table's names.
  template <game::Goblin G>
  void OnClick() {
    pick(G);
  }
  void OnRoutePress();

  static constexpr std::size_t kSlots = 3;
  static constexpr std::size_t kGoblins = game::kGoblins.size();

  std::array<gf::ObjRef, kSlots> gPunto;  // gPunto1..3: where a slot's route template goes
  std::array<gf::ObjRef, kSlots> gP;      // gP_1..3: where a slot's start door goes
  gf::ObjRef gP_PuertaSalida;             // where every pick leaves a door by the exit
  std::array<gf::ObjRef, kSlots> gEspera; // gEspera1..3: where a slot's goblin waits
  // Per goblin, in the family's order: HinkBut..., prefab_RutaHink...,
  // puertaHink...
  std::array<gf::ObjRef, kGoblins> buttons;
  std::array<gf::TemplateRef, kGoblins> routeTemplates;
  std::array<gf::TemplateRef, kGoblins> doorTemplates;
  std::array<gf::ObjRef, kGoblins> goblins;  // Hink ... Imox, the goblins themselves
  std::int32_t contadorButPress = 0;

 private:
  void pick(game::Goblin g);
};
