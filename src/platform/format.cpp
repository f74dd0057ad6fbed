#include "platform/format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace gf {

namespace {
std::string printfForm(const char* fmt, float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, fmt, static_cast<double>(v));
  return buf;
}
}  // namespace

std::string formatF0(float v) {
  // Clocks show one every frame: whole numbers are made without printf,
  // rounded as it rounds (to nearest, halves to even), "-0" included.
  if (std::fabs(v) < 1e9f) {
    const double r = std::nearbyint(static_cast<double>(v));
    char buf[16];
    char* at = buf;
    if (r == 0 && std::signbit(r)) *at++ = '-';
    at = std::to_chars(at, buf + sizeof buf, static_cast<long long>(r)).ptr;
    return std::string(buf, at);
  }
  return printfForm("%.0f", v);
}
std::string formatF2(float v) { return printfForm("%.2f", v); }

std::string formatNumber(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string formatNumber(int v) { return std::to_string(v); }

std::optional<std::uint64_t> parseWhole(std::string_view s) {
  std::uint64_t v = 0;
  if (s.empty() || s.front() < '0' || s.front() > '9') return std::nullopt;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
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
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace gf
