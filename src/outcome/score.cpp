/*
 * Turns result numbers into display texts; distances come in as route cells, so 10 cells read
 * "12.00 m".
 */
#include "outcome/score.h"

#include "platform/format.h"

namespace outcome {

std::string seconds(float s) { return gf::formatF0(s) + " segs"; }
std::string metres(std::int32_t cells) { return gf::formatF2(static_cast<float>(cells) * kMetresPerCell) + " m"; }
std::string percent(float space) { return gf::formatF0(space) + "%"; }

}  // namespace outcome
