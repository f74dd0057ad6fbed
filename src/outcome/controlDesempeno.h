#pragma once
#include <array>
#include <cstdint>

#include "game/goblins.h"
#include "platform/behaviour.h"

// The results panel's goblin carousel: one goblin's head (with its time and
// distance under it) on show at a time, stepped through by two arrows that
// wrap around, in the order Hink, Grold, Shagal, Hagob, Imox.
class controlDesempeño : public gf::Behaviour {
 public:
  static void bind(gf::ClassBinder<controlDesempeño>& b);
  void onUpdate() override;

  void ChangeSigPj();  // next goblin
  void ChangeAntPj();  // previous goblin

  // In the carousel's order; bound as CabezaHink, CabezaGrold, CabezaShagal ...
  std::array<gf::ObjRef, game::kGoblins.size()> cabezas;
  std::int32_t cont = 0;  // the goblin on show

  // The carousel's order, which is not the family's.
  static constexpr std::array<game::Goblin, game::kGoblins.size()> kOrder{
      game::Goblin::Hink, game::Goblin::Grold, game::Goblin::Shagal, game::Goblin::Hagob, game::Goblin::Imox};

 private:
  void showOnly(std::int32_t index) const;
};
