#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <version>

namespace gf {

namespace {
// The largest float has 39 digits before the point, so even with a sign and two decimals it fits
// buf.
std::string printfForm(const char* fmt, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
  return buf;
}
}  // namespace

std::string formatF0(float v) { return printfForm("%.0f", v); }
std::string formatF2(float v) { return printfForm("%.2f", v); }

std::string formatNumber(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
#if defined(__cpp_lib_to_chars)
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
#else
  return shortestFloatText(v);
#endif
}

std::string shortestFloatText(float v) {
  const std::string sign = std::signbit(v) ? "-" : "";
  v = std::abs(v);
  // The fewest significant digits that read back to v. printf's rounding to
  // p digits is the nearest p-digit number; at a power of two, where the
  // float below is nearer than the one above, a neighbour of it may read back
  // when it does not.
  char buf[48];
  std::uint64_t digits = 0;
  int exp10 = 0, count = 1;
  auto readsBack = [&](std::uint64_t d, int p) {
    std::snprintf(buf, sizeof buf, "%llue%d", static_cast<unsigned long long>(d), exp10 - (p - 1));
    return std::strtof(buf, nullptr) == v;
  };
  for (int p = 1; p <= 9; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, static_cast<double>(v));
    char* e = std::strchr(buf, 'e');
    exp10 = std::atoi(e + 1);
    std::uint64_t d = 0;
    for (const char* c = buf; c < e; ++c)
      if (*c != '.') d = d * 10 + static_cast<std::uint64_t>(*c - '0');
    std::uint64_t low = 1;
    for (int i = 1; i < p; ++i) low *= 10;
    const std::uint64_t found = readsBack(d, p)                          ? d
                                : d > low && readsBack(d - 1, p)         ? d - 1
                                : d + 1 < low * 10 && readsBack(d + 1, p) ? d + 1
                                                                          : 0;
    if (found || v == 0 || p == 9) {
      digits = found ? found : d;
      count = p;
      break;
    }
  }
  while (count > 1 && digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  const std::string s = std::to_string(digits);
  // The shorter of the fixed and the scientific form, fixed on a tie.
  const int sciLength = count + (count > 1 ? 1 : 0) + (std::abs(exp10) >= 100 ? 5 : 4);
  const int fixedLength = exp10 >= count - 1 ? exp10 + 1 : exp10 >= 0 ? count + 1 : count + 1 - exp10;
  if (fixedLength <= sciLength) {
    // A whole number with zeros after its digits is written exactly.
    if (exp10 >= count - 1) {
      std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
      return sign + buf;
    }
    const auto point = static_cast<std::size_t>(exp10 + 1);
    if (exp10 >= 0) return sign + s.substr(0, point) + "." + s.substr(point);
    return sign + "0." + std::string(static_cast<std::size_t>(-exp10 - 1), '0') + s;
  }
  std::snprintf(buf, sizeof buf, "e%c%02d", exp10 < 0 ? '-' : '+', std::abs(exp10));
  return sign + s.substr(0, 1) + (count > 1 ? "." + s.substr(1) : "") + buf;
}

std::optional<double> readDouble(std::string_view s) {
  double v = 0;
#if defined(__cpp_lib_to_chars)
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
#else
  // strtod also takes what from_chars does not: blanks and '+' in front, hexadecimal.
  const std::size_t at = !s.empty() && s.front() == '-';
  if (at >= s.size() || !((s[at] >= '0' && s[at] <= '9') || s[at] == '.') ||
      s.find_first_of("xX") != std::string_view::npos)
    return std::nullopt;
  const std::string text(s);
  char* end = nullptr;
  v = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
#endif
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::string formatNumber(int v) { return std::to_string(v); }

std::optional<std::uint64_t> parseWhole(std::string_view s) {
  std::uint64_t v = 0;
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // A number above 2^64 - 1 sets ec and gives nothing.
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<double> parseDecimal(std::string_view s) {
  // from_chars would also take "inf", "nan" and a missing integer part.
  std::size_t i = 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  if (!digits()) return std::nullopt;
  if (i < s.size() && s[i] == '.' && (++i, !digits())) return std::nullopt;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return std::nullopt;
  }
  if (i != s.size()) return std::nullopt;
  return readDouble(s);
}

}  // namespace gf
