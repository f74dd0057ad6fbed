#include "platform/format.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <version>

namespace {

float fromBits(std::uint32_t u) {
  float v;
  std::memcpy(&v, &u, sizeof v);
  return v;
}

}  // namespace

// The browser build writes floats with shortestFloatText; dumps and texts must
// read as the desktop's, which come from to_chars. Powers of two (where the
// float below is nearer than the one above) and their neighbours at every
// exponent, and a spread over all bit patterns.
#if defined(__cpp_lib_to_chars)
TEST(ShortestFloatText, AsToCharsWritesIt) {
  auto expectSame = [](float v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    ASSERT_EQ(gf::shortestFloatText(v), std::string(buf, r.ptr)) << std::string(buf, r.ptr);
  };
  for (std::uint32_t e = 0; e < 255; ++e)
    for (std::uint32_t m : {0u, 1u, 0x400000u, 0x7ffffeu, 0x7fffffu})
      for (std::uint32_t sign : {0u, 0x80000000u}) expectSame(fromBits(sign | e << 23 | m));
  for (std::uint64_t b = 0; b < 0x7f800000u; b += 40009) expectSame(fromBits(static_cast<std::uint32_t>(b)));
  for (float v : {0.922f, 59.5f, 1e-5f, 123456789.0f, 1e10f, 3.4028235e38f, 0.1f, 100.0f, 1.5e-5f}) expectSame(v);
}
#endif

TEST(ShortestFloatText, Forms) {
  struct Case {
    float v;
    const char* text;
  };
  for (const Case& c : {Case{0.0f, "0"}, Case{-0.0f, "-0"}, Case{0.3f, "0.3"}, Case{-2.5f, "-2.5"},
                        Case{100.0f, "100"}, Case{1e10f, "1e+10"}, Case{123456789.0f, "123456792"},
                        Case{1.5e-5f, "1.5e-05"}, Case{0.001f, "0.001"}, Case{0.0001f, "1e-04"}, Case{1.4e-45f, "1e-45"}})
    EXPECT_EQ(gf::shortestFloatText(c.v), c.text) << c.text;
}

// What from_chars takes and what it does not, whichever reads it.
TEST(ReadDouble, TheWholeTextOrNothing) {
  EXPECT_EQ(gf::readDouble("0.25"), 0.25);
  EXPECT_EQ(gf::readDouble("-3e2"), -300.0);
  EXPECT_EQ(gf::readDouble(".5"), 0.5);
  for (const char* bad : {"", " 1", "+1", "0x10", "1 ", "1e", "inf", "nan", "1e400", "-", "1,5"})
    EXPECT_FALSE(gf::readDouble(bad)) << bad;
}
