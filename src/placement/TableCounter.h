#pragma once
#include <cstdint>
#include <string>

#include "game/tags.h"
#include "platform/behaviour.h"

namespace placement {

// What every table store does: count the contacts of resting tables, one per
// solid collider, so a counter holds two per table. `Self` owns the counters
// (`Self::cantT1`, `Self::cantT2`) and may react after a contact ends with
// `afterContactEnd(bool mediumTable)`.
template <class Self>
class TableCounter : public gf::Behaviour {
 public:
  gf::CompRef<gf::Text> mt1;  // small tables left in the store
  gf::CompRef<gf::Text> mt2;  // medium tables left in the store

  void onContactBegin(const gf::Contact& c) override {
    if (c.other.tag() == game::kSmallTable) ++Self::cantT1;
    if (c.other.tag() == game::kMediumTable) ++Self::cantT2;
  }

  void onContactEnd(const gf::Contact& c) override {
    const bool medium = c.other.tag() == game::kMediumTable;
    if (c.other.tag() == game::kSmallTable) --Self::cantT1;
    if (medium) --Self::cantT2;
    static_cast<Self&>(*this).afterContactEnd(medium);
  }

  void afterContactEnd(bool /*mediumTable*/) {}

 protected:
  // The texts and the counters, in that order, for every store.
  static void bindCounts(gf::ClassBinder<Self>& b) {
    GF_FIELD(b, mt1);
    GF_FIELD(b, mt2);
    GF_STATIC(b, cantT1);
    GF_STATIC(b, cantT2);
  }

  // `perTable` 2 shows tables, 1 shows raw contacts. Integer division truncates
  // toward zero, so -3 contacts read "-1".
  void showCounts(std::int32_t perTable) const {
    gf::setText(mt1, std::to_string(Self::cantT1 / perTable));
    gf::setText(mt2, std::to_string(Self::cantT2 / perTable));
  }

  // Shown once the store is empty, hidden while anything rests on it; a
  // negative sum (counters left over from before the level) changes nothing.
  static void routeButtonFollowsStore(const gf::ObjRef& button) {
    const std::int64_t sum = std::int64_t{Self::cantT1} + Self::cantT2;
    if (sum == 0) button.setActive(true);
    if (sum >= 1) button.setActive(false);
  }
};

}  // namespace placement
