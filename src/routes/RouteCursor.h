#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/goblins.h"
#include "platform/behaviour.h"

namespace routes {

// What the level's route cursor (RouteManager) and the tutorials' one
// (CreadorRuta) share: they wait inactive until the route button, follow the
// pointer over the floor, and drop each goblin's markers as clones of its
// newest marker. The rules that accept a point are each cursor's own.
class RouteCursor : public gf::Behaviour {
 public:
  // Primes the route, tags the cursor "rManager" and switches it off until
  // the route button.
  void onCreated() override;

  float distance = 10.67f;  // depth at which the pointer is taken into the world
  // Per goblin, in the family's order: the marker template, and after each
  // marker that newest marker. Bound under the family table's names.
  std::array<gf::TemplateRef, game::kGoblins.size()> markerTemplates;
  std::string tagActual;  // route code of the route being drawn, empty before the first
  bool primerR = true;    // the next point taken starts a route
  gf::Vec3 pViejo;        // the last accepted point

  // How far the cursor goes in one frame while it catches up with a pointer
  // that ran ahead: small enough that every point within 0.42 of the
  // pointer's way is touched by the cursor (0.25) on a point (0.2), at 18
  // units a second at 60 frames a second (docs/routes.md).
  static constexpr float kStepPerFrame = 0.3f;
  // A finger touches a point within half its reach, as a press takes a table
  // within half of it, but never past half a cell: the cursor grows to that
  // from its own radius, and a point's circle is 0.2.
  static constexpr float kHalfCell = 0.5f, kPointRadius = 0.2f;

 protected:
  // The shared fields, with the marker templates of the first `goblins`
  // goblins of the family.
  template <class Self>
  static void bindCursor(gf::ClassBinder<Self>& b, std::size_t goblins) {
    GF_FIELD(b, distance);
    for (std::size_t g = 0; g < goblins; ++g)
      b.field(game::kGoblins[g].markerTemplateField, &RouteCursor::markerTemplates, g);
    GF_FIELD(b, tagActual);
    GF_FIELD(b, primerR);
    GF_FIELD(b, pViejo);
  }

  // Follows the held pointer on the plane z = 0. A new press puts the cursor
  // under the pointer at once; a drag walks it along the pointer's way at
  // most kStepPerFrame a frame, and it finishes that way after a release, so
  // a fast finger loses no point it passed over.
  void followPointer();

  // Clones the marker of the goblin whose route code is `routeCode` at the
  // touched object's place, from that goblin's newest marker, and makes the
  // clone the newest. The marker's step shows the way from pViejo. Nothing
  // happens for a goblin without a marker template.
  void placeMarker(std::string_view routeCode, const gf::GameObject& at);

  // "(2, 0, 0)", as the diagnostic lines show a point.
  static std::string positionText(gf::Vec3 p);

 private:
  std::vector<gf::Vec3> way_;  // where the held pointer went that the cursor has still to go
  std::uint64_t press_ = 0;     // the pointer's press being followed
  float radius_ = 0;            // the collider's own, before a finger grows it
  std::array<std::int32_t, game::kGoblins.size()> placed_{};  // markers dropped, to number them
};

}  // namespace routes
