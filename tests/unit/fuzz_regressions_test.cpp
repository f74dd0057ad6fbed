// Every input a fuzz target found a fault with (tests/fuzz/regressions/
// TARGET/), replayed through the same code the fuzzer ran: a fault found
// once stays fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../fuzz/targets.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryKeptInputRunsClean) {
  int replayed = 0;
  for (const auto& dir : fs::directory_iterator(GF_SOURCE_DIR "/tests/fuzz/regressions")) {
    if (!dir.is_directory()) continue;
    const std::string target = dir.path().filename().string();
    for (const auto& input : fs::directory_iterator(dir.path())) {
      SCOPED_TRACE(input.path().string());
      std::ifstream in(input.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_TRUE(gffuzz::run(target, bytes)) << "no fuzz target named " << target;
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0);
}

}  // namespace
