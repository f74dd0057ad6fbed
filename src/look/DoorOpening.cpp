/*
 * Replays the door's opening state and its sound whenever a contact with the route cursor begins,
 * and ignores contacts with other tags.
 */
#include "look/DoorOpening.h"

#include "game/tags.h"

namespace {
constexpr std::string_view kOpens = "Opening";
constexpr std::string_view kSound = "SfxPuerta";
}  // namespace

void DoorOpening::bind(gf::ClassBinder<DoorOpening>& b) { b.plays({kOpens}).sounds({kSound}); }

void DoorOpening::onContactBegin(const gf::Contact& c) {
  if (c.other.tag() != game::kRouteCursor) return;
  replay(kOpens);
  playEffect(kSound);
}

GF_REGISTER(DoorOpening, "DoorOpening");
