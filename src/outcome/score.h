#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/rules/score.h"

// How a won level's results read. What it is worth (space score, helmets)
// is the rules' (src/game/rules/score.h).
namespace outcome {

using rules::helmets;
using rules::kTutorialCells;
using rules::levelSpace;
using rules::tutorialSpace;

// One route cell is 1.2 metres of floor.
inline constexpr float kMetresPerCell = 1.2f;
// A goblin that stayed home, in both of its texts.
inline constexpr std::string_view kNotSent = "No limpió.";

// The result texts: "12 segs", "12.00 m" (from a route's cells), "96%".
std::string seconds(float s);
std::string metres(std::int32_t cells);
std::string percent(float space);

}  // namespace outcome
