#pragma once
#include <cstdint>

namespace gf {

// Seedable generator with the same sequence on every platform (the standard
// distributions are not portable, so the range is drawn here).
class Random {
 public:
  explicit Random(std::uint64_t seed = 0x9e3779b97f4a7c15ull) { reseed(seed); }
  void reseed(std::uint64_t seed);
  std::uint64_t next();
  // Uniform integer in [lo, hi); lo when the range is empty.
  int range(int lo, int hi);

 private:
  std::uint64_t s_[4]{};
};

}  // namespace gf
