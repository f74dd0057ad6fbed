/*
 * Turns the table's pointer events into its lift, settle and return animations. Pointer down
 * raises lifted_, and each drag stores the position in held_. Pointer up clears the flag and lets
 * dragNdrop's bandera choose between settling and going home.
 */
#include "look/TableLift.h"

#include "placement/dragNdrop.h"

namespace {
// States of assets/anim/table_lift.json and the level's sound effects.
constexpr std::string_view kLifted = "Lifted";
constexpr std::string_view kSettled = "Settled";
constexpr std::string_view kSentHome = "SentHome";
constexpr std::string_view kPickUpSound = "SfxLevantar";
constexpr std::string_view kDropSound = "SfxSoltar";
constexpr std::string_view kBadDropSound = "SfxRechazo";
}  // namespace

void TableLift::bind(gf::ClassBinder<TableLift>& b) {
  GF_FIELD(b, ring);
  b.plays({kLifted, kSettled, kSentHome}).sounds({kPickUpSound, kDropSound, kBadDropSound});
}

const dragNdrop* TableLift::drag() const { return sibling<dragNdrop>(); }

void TableLift::onPointerDown() {
  if (!drag()) return;
  lifted_ = true;
  held_ = self().position();
  replay(kLifted);
  playEffect(kPickUpSound);
}

void TableLift::onPointerDrag() {
  if (lifted_) held_ = self().position();
}

void TableLift::onPointerUp() {
  const dragNdrop* d = drag();
  if (!lifted_ || !d) return;
  lifted_ = false;
  // Where the drop sends it, whichever of the two heard the release first.
  const bool good = d->bandera;
  // The offset from the table's resting place to where it was last held: let go at x 5 with home
  // at x 2, from.x is 3. held_ serves here because the drag may already have moved the table.
  if (gf::AnimationPlayer* p = player()) p->from = held_ - (good ? d->posF : d->posI);
  replay(good ? kSettled : kSentHome);
  playEffect(good ? kDropSound : kBadDropSound);
}

void TableLift::onUpdate() {
  const dragNdrop* d = drag();
  ring.setActive(d && d->checker && !lifted_);
}

GF_REGISTER(TableLift, "TableLift");
