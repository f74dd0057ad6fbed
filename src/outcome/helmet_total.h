#pragma once
#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

namespace outcome {

// A stored rating as it counts into the helmet total: a hand-edited value
// outside 0 to 3 counts as the nearer end and stays in the file as written.
inline std::int32_t countedRating(std::int32_t stored) { return std::clamp<std::int32_t>(stored, 0, 3); }

// The 27 levels' ratings as counted, summed: 0 to 81.
std::int32_t helmetTotal(const std::map<std::string, std::int32_t>& stored);

// The total set again in a store just merged with another game's, so that it
// stays the sum of the ratings that won.
void recountHelmetTotal(std::map<std::string, std::int32_t>& stored);

}  // namespace outcome
