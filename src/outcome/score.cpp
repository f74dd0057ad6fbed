#include "outcome/score.h"

#include "platform/format.h"

namespace outcome {

std::int32_t helmets(float secondsUsed, float space) {
  for (const HelmetRule& r : kHelmetRules)
    if (r.timeMet(secondsUsed) && r.spaceMet(space)) return r.helmets;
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
  const std::int32_t walked = divisor == 0 ? 0 : 100 * hinkCells / divisor;
  return static_cast<float>(100 - walked);
}

std::string seconds(float s) { return gf::formatF0(s) + " segs"; }
std::string metres(std::int32_t cells) { return gf::formatF2(static_cast<float>(cells) * kMetresPerCell) + " m"; }
std::string percent(float space) { return gf::formatF0(space) + "%"; }

}  // namespace outcome
