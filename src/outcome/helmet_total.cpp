/*
 * Sums the ratings of the catalogue's levels found in a store of named numbers and writes that sum
 * back under the total's own key.
 */
#include "outcome/helmet_total.h"

#include "game/levels.h"

namespace outcome {

using game::LevelCatalogue;

std::int32_t helmetTotal(const std::map<std::string, std::int32_t>& stored) {
  std::int64_t sum = 0;
  for (std::int32_t chapter = 1; chapter <= LevelCatalogue::kChapters; ++chapter)
    for (std::int32_t n = 1; n <= LevelCatalogue::kLevelsPerChapter; ++n)
      if (auto it = stored.find(LevelCatalogue::levelScene(chapter, n)); it != stored.end())
        sum += countedRating(it->second);
  return static_cast<std::int32_t>(sum);
}

void recountHelmetTotal(std::map<std::string, std::int32_t>& stored) {
  const std::string key(LevelCatalogue::kHelmetTotal);
  const std::int32_t total = helmetTotal(stored);
  // A zero total only overwrites an existing entry, so a store without ratings gains no key.
  if (total > 0 || stored.count(key)) stored[key] = total;
}

}  // namespace outcome
