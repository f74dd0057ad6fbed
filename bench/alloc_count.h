#pragma once
#include <cstdint>

namespace gfbench {

// Heap allocations made by this process so far: the benchmark binary
// replaces operator new to count them.
std::uint64_t allocations();

}  // namespace gfbench
