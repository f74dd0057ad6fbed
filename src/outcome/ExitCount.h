#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/goblins.h"
#include "game/tags.h"
#include "platform/behaviour.h"

namespace outcome {

// What the outcomes that wait at an exit zone share: they count the goblins
// that come in, look every frame for dirty tables and for the goblins sent
// out, and once every goblin sent out is in, lose on a dirty table. `Base` is
// the results panel the outcome fills when it wins.
template <class Base>
class ExitCount : public Base {
 public:
  gf::CompRef<gf::AudioSource> SFX_derrota;
  gf::ObjList CantT1_Sucias;  // small tables still dirty, this frame
  gf::ObjList CantT2_Sucias;  // medium ones
  std::int32_t MesasSucias = 0;
  gf::ObjRef Derrota;    // the defeat panel
  gf::ObjRef condicion;  // its message for dirty tables
  // The goblins released, by the family's order: bound as HinkDet ... ImoxDet.
  std::array<gf::ObjList, game::kGoblins.size()> detected;
  std::int32_t GoblinsOnTrigger = 0;  // arrivals counted
  std::int32_t GoblinsActivos = 0;    // goblins sent out, this frame
  bool Paso = false;                  // the level's end has been handled

  template <class C>
  static void bind(gf::ClassBinder<C>& b) {
    Base::bind(b);
    GF_FIELD(b, SFX_derrota);
    GF_FIELD(b, CantT1_Sucias);
    GF_FIELD(b, CantT2_Sucias);
    GF_FIELD(b, MesasSucias);
    GF_FIELD(b, Derrota);
    GF_FIELD(b, condicion);
    for (const game::GoblinRow& g : game::kGoblins)
      b.field(std::string(g.name) + "Det", &C::detected, static_cast<std::size_t>(g.id));
    GF_FIELD(b, GoblinsOnTrigger);
    GF_FIELD(b, GoblinsActivos);
    GF_FIELD(b, Paso);
  }

 protected:
  // An object entering the zone: a goblin is counted (every entry counts) and
  // returned; anything else is ignored.
  const game::GoblinRow* countArrival(const gf::Contact& c) {
    const game::GoblinRow* g = game::findGoblin(&game::GoblinRow::goblinTag, c.other.tag());
    if (g) ++GoblinsOnTrigger;
    return g;
  }

  // The dirty tables and the goblins sent out, as they are in this frame.
  void lookAround() {
    tagged(game::kSmallTable, CantT1_Sucias);
    tagged(game::kMediumTable, CantT2_Sucias);
    MesasSucias = static_cast<std::int32_t>(CantT1_Sucias.size() + CantT2_Sucias.size());
    for (const game::GoblinRow& g : game::kGoblins) tagged(g.goblinTag, detected[static_cast<std::size_t>(g.id)]);
  }

  // Every goblin sent out has come in (also when none was sent out).
  bool allArrived() {
    std::size_t n = 0;
    for (const gf::ObjList& l : detected) n += l.size();
    GoblinsActivos = static_cast<std::int32_t>(n);
    return GoblinsActivos == GoblinsOnTrigger;
  }

  void lose() {
    Derrota.setActive(true);
    condicion.setActive(true);
    gf::stop(this->MusicLVL);
    gf::play(SFX_derrota);
    Paso = true;
    this->setTimeScale(0);
  }

 private:
  // Filled again in place: the lists keep their room from frame to frame.
  void tagged(std::string_view tag, gf::ObjList& out) const {
    out.clear();
    this->forEachWithTag(tag, [&](gf::GameObject& o) { out.emplace_back(&o); });
  }
};

}  // namespace outcome
