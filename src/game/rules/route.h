#pragma once
#include <string_view>

#include "game/tags.h"

// Which points a route takes, by their tags, as the route cursor draws it.
// On the checkerboard a step along a row or a column always changes colour,
// so a route of such steps, each within the step bound (floor.h), takes a
// marker on every point after its first: the solver's routes are exactly
// those.
namespace rules {

// Tables and the points under them block: they take nothing and leave the
// last accepted point as it was.
inline bool blocksRoute(std::string_view tag) { return tag == game::kUnderTable || game::isTable(tag); }

// A route's first point, a step from its door: a white or black point, or
// one next to a table (it takes no marker, so the table blocks nothing).
// Before the first door only white and black points count.
inline bool takesFirstPoint(std::string_view tag, bool afterDoor) {
  return game::isFreePoint(tag) || (afterDoor && tag == game::kNextToTable);
}

// A later point takes a marker when its tag differs from the last accepted
// one (a step to the other colour), and always next to a table.
inline bool takesMarker(std::string_view lastTag, std::string_view tag) {
  return tag != lastTag || tag == game::kNextToTable;
}

}  // namespace rules
