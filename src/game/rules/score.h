#pragma once
#include <array>
#include <cstdint>

// What a won level is worth: the space score and the helmet rating, which
// every outcome (the levels' and the tutorials') and the solver share.
namespace rules {

// The tutorials' floor, counted in cells.
inline constexpr std::int32_t kTutorialCells = 134;

// What a rating asks: at most `seconds` of countdown used (the limit still
// qualifies) and a space score above `space` (the limit does not).
struct HelmetBar {
  std::int32_t helmets;
  float seconds;
  float space;
  bool timeMet(float secondsUsed) const { return secondsUsed <= seconds; }
  bool spaceMet(float score) const { return score > space; }
};
// The bars of three and two helmets, best first; anything else earns one.
inline constexpr std::array<HelmetBar, 2> kHelmetBars{{{3, 30.0f, 88.0f}, {2, 40.0f, 78.0f}}};

// One to three helmets by the seconds of countdown used and the space score.
std::int32_t helmets(float secondsUsed, float space);

// A level's space score: 100 less the cells walked (in hundredths) over the
// free cells, plus the level's compensation. The free cells are counted in
// integers, the division is made in floating point. No free cells (a floor
// the store still covers) count as nothing walked over them, as in the
// tutorials, rather than an infinite or undefined score.
float levelSpace(float walkedTimes100, std::int32_t cells, std::int32_t smallContacts, std::int32_t mediumContacts,
                 std::int32_t compensation);

// A tutorial's: Hink's route over the tutorial floor, all in integers with the
// division truncated; no free cells count as a quotient of 0.
float tutorialSpace(std::int32_t hinkCells, std::int32_t smallContacts, std::int32_t mediumContacts);

// The most route markers, all goblins together, that still earn `bar`'s
// space score on a level of `cells` cells with every table placed.
std::int32_t mostMarkers(const HelmetBar& bar, std::int32_t cells, std::int32_t compensation);

}  // namespace rules
