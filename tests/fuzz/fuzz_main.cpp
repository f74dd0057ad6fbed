// One libFuzzer program per target: GF_FUZZ_TARGET names it.
#include <cstddef>
#include <cstdint>

#include "targets.h"

#define GF_STR2(x) #x
#define GF_STR(x) GF_STR2(x)

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  gffuzz::run(GF_STR(GF_FUZZ_TARGET), {reinterpret_cast<const char*>(data), size});
  return 0;
}
