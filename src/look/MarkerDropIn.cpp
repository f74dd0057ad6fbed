/*
 * Replays the marker's drop state and plays its sound from the start step, with no work per frame.
 */
#include "look/MarkerDropIn.h"

namespace {
constexpr std::string_view kDrops = "Drop";
constexpr std::string_view kSound = "SfxMarcador";
}  // namespace

void MarkerDropIn::bind(gf::ClassBinder<MarkerDropIn>& b) { b.plays({kDrops}).sounds({kSound}); }

void MarkerDropIn::onStart() {
  replay(kDrops);
  playEffect(kSound);
}

GF_REGISTER(MarkerDropIn, "MarkerDropIn");
