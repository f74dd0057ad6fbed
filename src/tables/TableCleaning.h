#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "game/goblins.h"
#include "game/names.h"
#include "game/tags.h"
#include "platform/behaviour.h"

namespace tables {

// Where a table's cleaning behaviour differs from the level's own, AnimMesas.
struct CleaningRules {
  std::size_t goblins;  // how many goblins it answers, from the family's first (Hink)
  bool goblinTimes;     // each goblin's own time; otherwise 1 s small, 2 s medium for all
  bool overlays;        // it hides the table's dirty overlay
  bool retag;           // a cleaned table becomes "MesaLimpia"
  bool findsSound;      // the cleaning sound is the one on "LimpiezaMesa", looked up at start
};

// What every table's cleaning does. A goblin that goes on touching a dirty
// table cleans it: the goblin's cleaning plays on the table's child for it,
// with the one cleaning sound all tables share, and a delayed call ends it.
//
// The table is cleaned through its round solid collider, the one a goblin on
// a neighbouring point reaches (docs/floor.md), and the cleaning switches that
// collider off: the contact ends, so the table is never cleaned twice, even by
// a behaviour that keeps the table's tag.
template <class Self, CleaningRules R>
class TableCleaning : public gf::Behaviour {
 public:
  static_assert(R.goblins <= game::kGoblins.size());

  void onStart() override {
    if constexpr (R.findsSound) {
      LimpiezaMesa = find(game::kTableCleaningSound);
      CleanSFX = LimpiezaMesa;
    }
  }

  void onContactStay(const gf::Contact& c) override {
    if (&c.ownCollider != sibling<gf::SphereCollider>()) return;
    for (std::size_t g = 0; g < R.goblins; ++g)
      if (c.other.tag() == game::kGoblins[g].goblinTag) {
        clean(g, c.ownCollider);
        return;
      }
  }

  // Mesa_Child_Hink ... : the animation players of the children that show
  // each goblin cleaning this table.
  std::array<gf::CompRef<gf::AnimationPlayer>, R.goblins> children;
  gf::ObjRef LimpiezaMesa;
  gf::CompRef<gf::AudioSource> CleanSFX;
  gf::ObjRef MesaPequeñasSucia;
  gf::ObjRef MesaMedianaSucia;

 protected:
  // The fields and operations every variant has, in its own order: the
  // children, the sound, the overlays; then OnCleanOff_Hink ...
  static void bindCleaning(gf::ClassBinder<Self>& b) {
    for (std::size_t g = 0; g < R.goblins; ++g) b.field(game::kGoblins[g].tableChildField, &TableCleaning::children, g);
    if constexpr (R.findsSound) GF_FIELD(b, LimpiezaMesa);
    GF_FIELD(b, CleanSFX);
    if constexpr (R.overlays) {
      GF_FIELD(b, MesaPequeñasSucia);
      GF_FIELD(b, MesaMedianaSucia);
    }
    [&]<std::size_t... G>(std::index_sequence<G...>) {
      (b.op(game::kGoblins[G].cleanOffCall, &TableCleaning::OnCleanOff<G>), ...);
    }(std::make_index_sequence<R.goblins>{});
  }

 private:
  // OnCleanOff_Hink ...: the goblin's cleaning ends, and with it the sound,
  // even while another table is still being cleaned.
  template <std::size_t G>
  void OnCleanOff() {
    gf::playState(children[G], game::kIdle);
    gf::stop(CleanSFX);
  }

  void clean(std::size_t g, gf::Collider& reached) {
    const std::string tag = self().tag();
    const bool small = tag == game::kSmallTable;
    if (!small && tag != game::kMediumTable) return;  // already cleaned
    const game::GoblinRow& row = game::kGoblins[g];
    const float seconds =
        R.goblinTimes ? (small ? row.smallTablePause : row.mediumTablePause) : (small ? 1.0f : 2.0f);
    gf::play(CleanSFX);
    gf::playState(children[g], row.cleaningState);
    reached.setEnabled(false);
    invoke(row.cleanOffCall, seconds);
    if constexpr (R.overlays) (small ? MesaPequeñasSucia : MesaMedianaSucia).setActive(false);
    if constexpr (R.retag) self().setTag(std::string(game::kCleanTable));
  }
};

}  // namespace tables
