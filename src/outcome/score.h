#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// What a won level is worth, and how its results read: the rules every
// outcome (the levels' and the tutorials') shares.
namespace outcome {

// One route cell is 1.2 metres of floor.
inline constexpr float kMetresPerCell = 1.2f;
// A goblin that stayed home, in both of its texts.
inline constexpr std::string_view kNotSent = "No limpió.";
// The tutorials' floor, counted in cells.
inline constexpr std::int32_t kTutorialCells = 134;

// What a rating above one asks, best first: at most `maxSeconds` of the
// countdown used and a space score above `minSpace`. The limits of time
// still qualify, the limits of score do not.
struct HelmetRule {
  std::int32_t helmets;
  float maxSeconds;
  float minSpace;
  bool timeMet(float secondsUsed) const { return secondsUsed <= maxSeconds; }
  bool spaceMet(float space) const { return space > minSpace; }
};
inline constexpr std::array<HelmetRule, 2> kHelmetRules{{{3, 30, 88}, {2, 40, 78}}};

// One to three helmets by the seconds of countdown used and the space score:
// the first rule of kHelmetRules that both meet, or one.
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

// The result texts: "12 segs", "12.00 m" (from a route's cells), "96%".
std::string seconds(float s);
std::string metres(std::int32_t cells);
std::string percent(float space);

}  // namespace outcome
