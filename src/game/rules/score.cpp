/*
 * Scores space as 100 less the share of free cells walked, and rates results against the helmet
 * bars.
 */
#include "game/rules/score.h"

namespace rules {

std::int32_t helmets(float secondsUsed, float space) {
  // The first bar met on both counts wins, so 35 seconds with space 90 earns two helmets.
  for (const HelmetBar& bar : kHelmetBars)
    if (bar.timeMet(secondsUsed) && bar.spaceMet(space)) return bar.helmets;
  return 1;
}

namespace {
std::int32_t freeCells(std::int32_t cells, std::int32_t smallContacts, std::int32_t mediumContacts) {
  return cells - smallContacts - 2 * mediumContacts;
}
}  // namespace

float levelSpace(float walkedTimes100, std::int32_t cells, std::int32_t smallContacts, std::int32_t mediumContacts,
                 std::int32_t compensation) {
  const std::int32_t divisor = freeCells(cells, smallContacts, mediumContacts);
  const float walked = divisor == 0 ? 0.0f : walkedTimes100 / static_cast<float>(divisor);
  return 100.0f - walked + static_cast<float>(compensation);
}

float tutorialSpace(std::int32_t hinkCells, std::int32_t smallContacts, std::int32_t mediumContacts) {
  const std::int32_t divisor = freeCells(kTutorialCells, smallContacts, mediumContacts);
  // Multiplied before the truncating division: 20 of 134 cells give 2000 / 134 = 14, not 0.
  const std::int32_t walked = divisor == 0 ? 0 : 100 * hinkCells / divisor;
  return static_cast<float>(100 - walked);
}

std::int32_t mostMarkers(const HelmetBar& bar, std::int32_t cells, std::int32_t compensation) {
  // The loop tests m + 1, so m is the last count that passed: 134 cells, no compensation and a bar
  // of 88 give 16.
  std::int32_t m = 0;
  while (levelSpace(static_cast<float>(100 * (m + 1)), cells, 0, 0, compensation) > bar.space) ++m;
  return m;
}

}  // namespace rules
